#include "support_bench.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <vector>

namespace bench {

std::vector<qint64> roundNanos(int rounds, const std::function<void()>& prepare, const std::function<void()>& work) {
    std::vector<qint64> times;
    for (int i = 0; i < rounds; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(t.nsecsElapsed());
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
