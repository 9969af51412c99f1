// A whole start without windows, `dozu32 --report --json`, against the floor of
// the same kind: a bare QtCore program that only reads and decodes the same
// three files once. Both run as fresh processes on the largest home (a
// 9000-line history with repeats, a 10000-line other program's file, a modem
// log with 999 connections); the home is prepared again before every run, by
// another process and outside the timing. Time is the wall clock from the
// start of a process to its end, memory its peak resident size as wait4 reports it.

#include "core/files.h"
#include "support_bench.h"
#include "support_historydata.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRuns = 15;

struct Home {
    QString root;
    QString config() const { return root + u"/config"_qs; }
    QString data() const { return root + u"/data"_qs; }
    QString history() const { return data() + u"/dozu32/msnlog.txt"_qs; }
    QString other() const { return root + u"/phone.txt"_qs; }
    QString modemlog() const { return root + u"/modemlog.txt"_qs; }
};

// Writes the home's files as they stand before a start: the history, the other
// program's file, a fresh modem log, the settings; no archive yet.
int prepare(const Home& home) {
    QDir().mkpath(home.config());
    QDir().mkpath(home.data() + u"/dozu32"_qs);
    const QList<QByteArray> history = historybench::historyWithRepeats(9000);
    bool ok = files::replaceLines(home.history(), history);
    ok = ok && files::replaceLines(home.other(), historybench::otherOnSameDates(history, 10000));
    ok = ok && files::replaceLines(home.modemlog(), historybench::modemLog(2'000'000, 999));
    files::removeFile(home.data() + u"/dozu32/modemlog.bak"_qs);
    const QString ini =
        u"[ini]\nmodem="_qs + home.modemlog() + u"\nphone="_qs + home.other() +
        u"\ntelno=\"0570012345                    \"\ngridset=1\nktype=1\n[user]\nverreg=4.2\nstart=1\n"_qs;
    ok = ok && files::replaceLines(home.config() + u"/dadu32raz.ini"_qs, {ini.toUtf8()});
    return ok ? 0 : 1;
}

// The same home with files far past the table's limits: a history of a
// million lines and an other program's file of 50 MB. The start reads both
// through; its memory must stay bounded by the table's limits, not the files.
int prepareLarge(const Home& home) {
    if (prepare(home) != 0)
        return 1;
    const QList<QByteArray> history = historybench::historyWithRepeats(1'000'000);
    QList<QByteArray> other = historybench::otherOnSameDates(history, 1'000'000);
    qint64 size = 0;
    for (const QByteArray& l : other)
        size += l.size() + 2;
    while (size < 50'000'000) {
        size += other[other.size() % 1'000'000].size() + 2;
        other.append(other[other.size() % 1'000'000]);
    }
    return files::replaceLines(home.history(), history) && files::replaceLines(home.other(), other) ? 0 : 1;
}

struct Run {
    double ms = 0;
    double peakMiB = 0;
    int status = -1;
};

// Runs the program to its end with its output thrown away.
Run run(const std::vector<QByteArray>& command) {
    std::vector<char*> argv;
    for (const QByteArray& a : command)
        argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    const bench::Stopwatch clock;
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Run r;
    r.ms = clock.millis();
    r.peakMiB = double(usage.ru_maxrss) / 1024.0;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && qstrcmp(argv[1], "--prepare") == 0)
        return prepare(Home{QString::fromLocal8Bit(argv[2])});
    if (argc == 3 && qstrcmp(argv[1], "--prepare-large") == 0)
        return prepareLarge(Home{QString::fromLocal8Bit(argv[2])});

    QTemporaryDir dir;
    const Home home{dir.path()};
    const QByteArray self = QFile::encodeName(QString::fromLocal8Bit(argv[0]));
    setenv("XDG_CONFIG_HOME", QFile::encodeName(home.config()).constData(), 1);
    setenv("XDG_DATA_HOME", QFile::encodeName(home.data()).constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::vector<QByteArray> prepareCommand{self, "--prepare", QFile::encodeName(home.root)};
    const std::vector<QByteArray> reportCommand{DOZU_BINARY, "--report", "--json", "--today", "1997-06-01"};
    const std::vector<QByteArray> floorCommand{DOZU_FLOOR, QFile::encodeName(home.history()),
                                               QFile::encodeName(home.other()), QFile::encodeName(home.modemlog())};

    std::vector<double> reportMs, reportPeak, floorMs, floorPeak;
    for (int i = 0; i < kRuns; ++i) {
        // Interleaved, so a slow moment of the machine hits both alike.
        if (run(prepareCommand).status != 0) {
            std::fprintf(stderr, "could not prepare the home\n");
            return 1;
        }
        const Run f = run(floorCommand);
        const Run r = run(reportCommand);
        if (f.status != 0 || r.status != 0) {
            std::fprintf(stderr, "a run failed: floor %d, report %d\n", f.status, r.status);
            return 1;
        }
        floorMs.push_back(f.ms);
        floorPeak.push_back(f.peakMiB);
        reportMs.push_back(r.ms);
        reportPeak.push_back(r.peakMiB);
    }
    const double rm = bench::median(reportMs), fm = bench::median(floorMs);
    const double rp = bench::median(reportPeak), fp = bench::median(floorPeak);
    rusage self_{};
    getrusage(RUSAGE_SELF, &self_);
    std::printf("\n### A whole start without windows (median of %d fresh processes)\n\n", kRuns);
    std::printf("history 9000 lines with repeats, other program 10000 lines, modem log 2 MB with 999 connections\n\n");
    std::printf("| %-44s | %9s | %9s |\n", "process", "ms", "peak MiB");
    std::printf("|%s|%s|%s|\n", "----------------------------------------------", "-----------", "-----------");
    std::printf("| %-44s | %9.1f | %9.1f |\n", "dozu32 --report --json", rm, rp);
    std::printf("| %-44s | %9.1f | %9.1f |\n", "floor: QtCore, read and decode the 3 files", fm, fp);
    std::printf("| %-44s | %9.2f | %9.2f |\n", "ratio", rm / fm, rp / fp);

    const std::vector<QByteArray> prepareLargeCommand{self, "--prepare-large", QFile::encodeName(home.root)};
    if (run(prepareLargeCommand).status != 0) {
        std::fprintf(stderr, "could not prepare the large home\n");
        return 1;
    }
    const Run large = run(reportCommand);
    std::printf("| %-44s | %9.1f | %9.1f |\n", "report, 10^6-line history, 50 MB other file", large.ms, large.peakMiB);
    std::printf("\n(the benchmark's own peak, a lower bound for both: %.1f MiB)\n", double(self_.ru_maxrss) / 1024.0);
    return 0;
}
