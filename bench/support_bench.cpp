#include "support_bench.h"

#include <QFile>
#include <ctime>

#include <algorithm>
#include <vector>

namespace bench {

namespace {
qint64 monotonicNanos() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}
} // namespace

Stopwatch::Stopwatch() : start_(monotonicNanos()) {}

qint64 Stopwatch::nanos() const {
    return monotonicNanos() - start_;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::vector<qint64> roundNanos(int rounds, const std::function<void()>& prepare, const std::function<void()>& work) {
    std::vector<qint64> times;
    for (int i = 0; i < rounds; ++i) {
        if (prepare)
            prepare();
        const Stopwatch t;
        work();
        times.push_back(t.nanos());
    }
    std::sort(times.begin(), times.end());
    return times;
}

double medianMillis(int rounds, const std::function<void()>& prepare, const std::function<void()>& work) {
    const std::vector<qint64> times = roundNanos(rounds, prepare, work);
    return double(times[times.size() / 2]) / 1e6;
}

double bestMicros(int rounds, const std::function<void()>& work) {
    return double(roundNanos(rounds, {}, work).front()) / 1e3;
}

namespace {
double statusMiB(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}
} // namespace

double peakMiB() {
    return statusMiB("VmHWM:");
}
double residentMiB() {
    return statusMiB("VmRSS:");
}

} // namespace bench
