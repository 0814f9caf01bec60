#pragma once
// A small benchmark runner: each bench file registers named benchmarks; quorix-bench runs them all
// (or those whose name contains its first argument) and prints one line per measured figure.
#include <QString>
#include <chrono>
#include <functional>
#include <vector>

namespace bench {

// Prints a figure: ours beside a reference (plain SQLite, the wire-time bound...), with the ratio.
void report(const QString& what, double ours, double reference, const QString& unit, const QString& referenceName);
// Prints a figure without a reference.
void report(const QString& what, double value, const QString& unit);

// The median duration of one call, in seconds, over `runs` runs; `after` runs untimed after each.
double median(int runs, const std::function<void()>& work, const std::function<void()>& after = {});

using Benchmark = std::function<void()>;
struct Registration {
    Registration(const char* name, Benchmark benchmark);
};

}  // namespace bench

#define QUORIX_BENCH(name)                                                  \
    static void name();                                                     \
    static const bench::Registration registration_##name(#name, name);      \
    static void name()
