#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need.
# Harmless to run again: it does nothing when everything is present.
# cups-daemon, cups-client and cups-core-drivers (its pass-through filter) serve the printing test,
# which starts a scheduler of its own; the program hands its print jobs to CUPS through libcups.
# libxcb1-dev, libx11-dev: a question reads the clock of the X server its box is on to judge the keys
# it is handed.
set -euo pipefail

PACKAGES=(cmake ninja-build g++ pkg-config libgtest-dev qt6-base-dev
          qt6-serialport-dev libsqlcipher-dev sqlcipher libssl-dev libxlsxwriter-dev zlib1g-dev
          fonts-liberation poppler-utils xvfb xauth qt6-translations-l10n python3-openpyxl
          cups-daemon cups-client cups-core-drivers libcups2-dev libxcb1-dev
          libx11-dev)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
