// The window start, from the start of the process to the first paint of the
// main window's day table with the history in it, against a bare Qt window with
// a table and two lists of the same size (bare_window); and the peak memory of
// each. The program starts twice over: on the largest home, and on a home
// without files, which leaves what the windows themselves cost. Each run is a
// fresh process of the real program on the offscreen platform; one watcher,
// preloaded into all of them, tells the moment of the paint. Beside the wall
// clock the table gives the processor time up to the paint.

#include "core/files.h"
#include "core/state.h"
#include "support_bench.h"
#include "support_historydata.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 15;

struct Run {
    double ms = 0;
    double cpuMs = 0;
    double peak = 0;
    bool painted = false;
};

Run spawn(const QString& program, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardErrorFile(QProcess::nullDevice());
    const bench::Stopwatch t;
    p.start(program, {});
    Run r;
    while (!r.painted && p.waitForReadyRead(30000)) {
        while (p.canReadLine()) {
            const QByteArray line = p.readLine();
            if (line.startsWith("painted ")) {
                r.ms = t.millis();
                const QList<QByteArray> figures = line.mid(8).trimmed().split(' ');
                r.peak = figures.value(0).toDouble();
                r.cpuMs = figures.value(1).toDouble();
                r.painted = true;
            }
        }
    }
    if (!p.waitForFinished(30000))
        p.kill();
    return r;
}

// One kind of start: a program and the home it starts in.
struct Case {
    const char* name;
    QString program;
    QProcessEnvironment env;
    std::vector<Run> runs;
    double median(double Run::*figure) const {
        std::vector<double> values;
        for (const Run& r : runs)
            values.push_back(r.*figure);
        return bench::median(values);
    }
};

QProcessEnvironment homeEnvironment(const QString& root) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    env.insert(u"XDG_CONFIG_HOME"_qs, root + u"/config"_qs);
    env.insert(u"XDG_DATA_HOME"_qs, root + u"/data"_qs);
    env.insert(u"LD_PRELOAD"_qs, QString::fromLocal8Bit(DOZU_WATCH));
    return env;
}

// Settings of this version, so that no rebuild message waits for a click.
void writeSettings(const QString& root, const QString& phone) {
    QDir().mkpath(root + u"/config"_qs);
    QDir().mkpath(root + u"/data/dozu32"_qs);
    QString ini = u"[ini]\n"_qs;
    if (!phone.isEmpty())
        ini += u"phone="_qs + phone + u"\ntelno=\"0570012345                    \"\n"_qs;
    ini += u"[user]\nverreg=4.2\n"_qs;
    files::replaceLines(root + u"/config/dadu32raz.ini"_qs, {ini.toUtf8()});
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // The largest home: a history of the most lines still de-duplicated and
    // an other program's file of the most lines still loaded.
    const QString largest = dir.filePath(u"largest"_qs);
    writeSettings(largest, largest + u"/phone.txt"_qs);
    const QList<QByteArray> history = historybench::historyWithRepeats(kHistoryCapacity - 1);
    files::replaceLines(largest + u"/data/dozu32/msnlog.txt"_qs, history);
    files::replaceLines(largest + u"/phone.txt"_qs, historybench::otherOnSameDates(history, kHistoryCapacity));
    // A home without files: what the windows cost without the file steps' work.
    const QString empty = dir.filePath(u"empty"_qs);
    writeSettings(empty, QString());

    const QString program = QString::fromLocal8Bit(DOZU_BINARY);
    std::vector<Case> cases{
        {"dozu32, 9999-line history with repeats", program, homeEnvironment(largest), {}},
        {"dozu32, a home without files", program, homeEnvironment(empty), {}},
        {"bare Qt window, table and two lists", QString::fromLocal8Bit(DOZU_BARE), homeEnvironment(empty), {}},
    };
    // One start of each first, not counted: the program's first start takes the
    // repeats out of the history, and all bring their files into the cache.
    for (int i = -1; i < kRuns; ++i) {
        // Interleaved, so a slow moment of the machine hits all alike.
        for (Case& c : cases) {
            const Run r = spawn(c.program, c.env);
            if (!r.painted) {
                std::fprintf(stderr, "%s: the start never painted its table\n", c.name);
                return 1;
            }
            if (i >= 0)
                c.runs.push_back(r);
        }
    }
    const Case& bare = cases.back();
    std::printf("\n### Start to the first paint of the table (median of %d fresh processes, offscreen)\n\n", kRuns);
    std::printf("| %-40s | %8s | %8s | %8s | %8s | %8s |\n", "window", "ms", "ratio", "cpu ms", "ratio", "peak MiB");
    std::printf("|%s|%s|%s|%s|%s|%s|\n", "------------------------------------------", "----------", "----------",
                "----------", "----------", "----------");
    for (const Case& c : cases)
        std::printf("| %-40s | %8.1f | %8.2f | %8.1f | %8.2f | %8.1f |\n", c.name, c.median(&Run::ms),
                    c.median(&Run::ms) / bare.median(&Run::ms), c.median(&Run::cpuMs),
                    c.median(&Run::cpuMs) / bare.median(&Run::cpuMs), c.median(&Run::peak));
    return 0;
}
