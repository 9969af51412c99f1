// The window start, from the start of the process to the first paint of the
// main window's day table with the history in it, against a bare Qt window with
// a table and two lists of the same size (bare_window); and the peak memory of
// both. Each run is a fresh process of the real program on the offscreen
// platform; one watcher, preloaded into both, tells the moment of the paint.
// Beside the wall clock the table gives the processor time up to the paint,
// which a busy machine disturbs far less.

#include "core/files.h"
#include "core/state.h"
#include "support_bench.h"
#include "support_historydata.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    const QString config = home.filePath(u"config"_qs);
    const QString data = home.filePath(u"data/dozu32"_qs);
    QDir().mkpath(config);
    QDir().mkpath(data);
    const QList<QByteArray> history = historybench::historyWithRepeats(kHistoryCapacity - 1);
    files::replaceLines(data + u"/msnlog.txt"_qs, history);
    files::replaceLines(home.filePath(u"phone.txt"_qs), historybench::otherOnSameDates(history, kHistoryCapacity));
    const QString ini = u"[ini]\nphone="_qs + home.filePath(u"phone.txt"_qs) +
                        u"\ntelno=\"0570012345                    \"\n[user]\nverreg=4.2\n"_qs;
    files::replaceLines(config + u"/dadu32raz.ini"_qs, {ini.toUtf8()});

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    env.insert(u"XDG_CONFIG_HOME"_qs, config);
    env.insert(u"XDG_DATA_HOME"_qs, home.filePath(u"data"_qs));
    env.insert(u"LD_PRELOAD"_qs, QString::fromLocal8Bit(DOZU_WATCH));
    const QString program = QString::fromLocal8Bit(DOZU_BINARY);
    const QString bare = QString::fromLocal8Bit(DOZU_BARE);

    // One start of each first, not counted: the program's first start takes the
    // repeats out of the history, and both bring their files into the cache.
    if (!spawn(program, env).painted || !spawn(bare, env).painted) {
        std::fprintf(stderr, "a window start never painted its table\n");
        return 1;
    }
    std::vector<double> programMs, bareMs, programCpu, bareCpu, programPeak, barePeak;
    for (int i = 0; i < kRuns; ++i) {
        // Interleaved, so a slow moment of the machine hits both alike.
        const Run a = spawn(program, env);
        const Run b = spawn(bare, env);
        if (!a.painted || !b.painted) {
            std::fprintf(stderr, "a window start never painted its table\n");
            return 1;
        }
        programMs.push_back(a.ms);
        bareMs.push_back(b.ms);
        programCpu.push_back(a.cpuMs);
        bareCpu.push_back(b.cpuMs);
        programPeak.push_back(a.peak);
        barePeak.push_back(b.peak);
    }
    const double p = bench::median(programMs), b = bench::median(bareMs);
    const double pc = bench::median(programCpu), bc = bench::median(bareCpu);
    const double pp = bench::median(programPeak), bp = bench::median(barePeak);
    std::printf("\n### Start to the first paint of the table (median of %d fresh processes, offscreen)\n\n", kRuns);
    std::printf("| %-44s | %9s | %9s | %9s |\n", "window", "ms", "cpu ms", "peak MiB");
    std::printf("|%s|%s|%s|%s|\n", "----------------------------------------------", "-----------", "-----------",
                "-----------");
    std::printf("| %-44s | %9.1f | %9.1f | %9.1f |\n", "dozu32, 9999-line history with repeats", p, pc, pp);
    std::printf("| %-44s | %9.1f | %9.1f | %9.1f |\n", "bare Qt window, table and two lists", b, bc, bp);
    std::printf("| %-44s | %9.2f | %9.2f | %9.2f |\n", "ratio", p / b, pc / bc, pp / bp);
    return 0;
}
