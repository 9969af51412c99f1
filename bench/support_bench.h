#pragma once
// What every benchmark needs: services without a window, a median timer and
// the peak memory of the process.

#include "core/files.h"
#include "core/services.h"
#include "memorysettings.h"

#include <QByteArray>
#include <QStringList>
#include <functional>
#include <vector>

namespace bench {

class BenchServices final : public Services {
public:
    explicit BenchServices(QString dir) : dir_(std::move(dir)) {}
    void message(const QString& text, Icon) override { messages.append(text); }
    QString programDir() override { return dir_; }
    QDate today() override { return QDate(1997, 6, 1); }
    SettingsStore& settings() override { return store_; }
    QString openFile(const QString&, const QString& startName) override { return startName; }
    void showHelp(const QString&) override {}
    QStringList messages;

private:
    QString dir_;
    MemorySettingsStore store_;
};

// The one clock of the benchmarks: monotonic, started when it is made.
class Stopwatch {
public:
    Stopwatch();
    qint64 nanos() const;
    double millis() const { return double(nanos()) / 1e6; }

private:
    qint64 start_;
};

// The middle value (the upper one of the two middles for an even count).
double median(std::vector<double> values);

// A file operation of a benchmark's own set-up or work that must succeed: a
// failure ends the benchmark, which would otherwise time nothing.
void require(bool ok);
void require(files::ReadEnd end);

// The time of each round in nanoseconds, shortest first; `prepare` runs
// untimed before each round.
std::vector<qint64> roundNanos(int rounds, const std::function<void()>& prepare, const std::function<void()>& work);

// Median of the rounds in milliseconds.
double medianMillis(int rounds, const std::function<void()>& prepare, const std::function<void()>& work);

// Best of the rounds in microseconds: the least disturbed run.
double bestMicros(int rounds, const std::function<void()>& work);

// One finished run of a program as a whole process.
struct ProcessRun {
    double ms = 0;      // wall clock from its start to its end
    double cpuMs = 0;   // user and system time
    double peakMiB = 0; // peak resident size, of its own image only
    int status = -1;    // exit status, -1 when it did not end normally
};

// Runs the command (an absolute program path, then its arguments) to its end
// through the small runner, which keeps this process's size out of its peak;
// the command's output is thrown away.
ProcessRun runMeasured(const std::vector<QByteArray>& command);

// Peak resident memory of this process so far, in MiB.
double peakMiB();
// Resident memory now, in MiB.
double residentMiB();

} // namespace bench
