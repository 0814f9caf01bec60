// quorix-bench: runs every registered benchmark and prints its figures.
#include "bench/Bench.h"
#include "platform/dao/Dao.h"

#include <QApplication>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <map>

namespace bench {

namespace {
// The map is a function-local static so that Registration objects in other files find it built,
// whatever order statics start in. Being a std::map, it keeps names sorted, and main runs the
// benchmarks in that order.
std::map<std::string, Benchmark>& registry()
{
    static std::map<std::string, Benchmark> all;
    return all;
}
}  // namespace

// A second registration under the same name replaces the first.
Registration::Registration(const char* name, Benchmark benchmark) { registry()[name] = std::move(benchmark); }

// Only `work` is timed; `after` runs outside the clock after each run. The times are sorted and
// the element at size/2 is taken: with 4 runs that is index 2, the upper of the two middle times.
// Expects `runs` of at least 1.
double median(int runs, const std::function<void()>& work, const std::function<void()>& after)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (after)
            after();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The ratio is ours divided by the reference, printed as 0 when the reference is not positive.
void report(const QString& what, double ours, double reference, const QString& unit, const QString& referenceName)
{
    std::printf("  %-52s %10.3f %-3s   %s %10.3f %-3s   ratio %5.2f\n", qPrintable(what), ours, qPrintable(unit),
                qPrintable(referenceName), reference, qPrintable(unit), reference > 0 ? ours / reference : 0.0);
}

void report(const QString& what, double value, const QString& unit)
{
    std::printf("  %-52s %10.3f %s\n", qPrintable(what), value, qPrintable(unit));
}

}  // namespace bench

int main(int argc, char** argv)
{
    // The memory window's benchmark drives windows: they need no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The numeric locale is reset after QApplication is built, because its construction can adopt
    // the environment's locale, so that printf keeps writing a decimal point.
    std::setlocale(LC_NUMERIC, "C");
    dao::requireSqlCipher();
    // The optional first argument keeps only the benchmarks whose name contains it, ignoring case.
    // With no argument, every benchmark runs.
    const QString filter = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    for (const auto& [name, benchmark] : bench::registry()) {
        if (!filter.isEmpty() && !QString::fromStdString(name).contains(filter, Qt::CaseInsensitive))
            continue;
        std::printf("%s\n", name.c_str());
        benchmark();
    }
    return 0;
}
