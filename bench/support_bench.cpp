/*
 * Measures work for the benchmarks, inside this process and as whole child processes. The
 * in-process timers share one path: roundNanos times each round on a Stopwatch and returns the
 * times sorted, and the median and best are then picked by position. A whole program goes through
 * the runner instead, whose one line of four figures comes back over a pipe. Memory of this
 * process itself is read from the kernel's status file.
 */
#include "support_bench.h"

#include <QFile>
#include <ctime>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

// Needs at least one value. Four values give index 2, the third smallest.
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

// The times come back sorted, so the front is the shortest; at least one round is needed.
double bestMicros(int rounds, const std::function<void()>& work) {
    return double(roundNanos(rounds, {}, work).front()) / 1e3;
}

ProcessRun runMeasured(const std::vector<QByteArray>& command) {
    std::vector<char*> argv{const_cast<char*>(DOZU_RUNNER)};
    for (const QByteArray& a : command)
        argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // Reading ends only when no write end is left open, so this copy must go before the loop or it
    // would wait forever.
    close(out[1]);
    QByteArray line;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        line.append(buffer, n);
    close(out[0]);
    int status = 0;
    // This checks the runner, not the command: a command that exits with 4 still leaves the runner
    // at 0, and the 4 arrives as the last figure.
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    const QList<QByteArray> figures = line.trimmed().split(' ');
    if (figures.size() != 4)
        return {};
    ProcessRun r;
    r.ms = figures[0].toDouble();
    r.cpuMs = figures[1].toDouble();
    r.peakMiB = figures[2].toDouble() / 1024.0;
    r.status = figures[3].toInt();
    return r;
}

namespace {
double statusMiB(const char* key) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // A line such as "VmHWM: 2048 kB" loses its key and padding, and its first word gives 2.0 MiB.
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

void require(bool ok) {
    if (!ok) {
        std::fprintf(stderr, "a file operation of the benchmark failed\n");
        std::exit(1);
    }
}

void require(files::ReadEnd end) {
    require(end == files::ReadEnd::Completed);
}

} // namespace bench
