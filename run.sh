#!/usr/bin/env bash
# Set-up, build and start the program. Unless QUORIX_COM1 is already set or QUORIX_REAL_PORT=1,
# COM1 leads to the programmer simulator serving a sample memory, stopped when the program ends.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build
if [[ -z "${QUORIX_COM1:-}" && "${QUORIX_REAL_PORT:-0}" != 1 ]]; then
  # shellcheck disable=SC2086  # the simulator options are words on purpose
  coproc SIM { exec ./build/bin/quorix-programmer-sim ${QUORIX_SIM_ARGS:---sample 64}; }
  trap 'kill "$SIM_PID" 2>/dev/null || true' EXIT
  read -r QUORIX_COM1 <&"${SIM[0]}"
  export QUORIX_COM1
  echo "COM1: programmer simulator on $QUORIX_COM1"
  ./build/bin/quorix "$@"
else
  exec ./build/bin/quorix "$@"
fi
