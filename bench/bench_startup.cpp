// The window start, from the start of the process to the first paint of the
// main window's day table with the history in it, against a bare Qt window with
// a table and two lists of the same size in the same fonts (bare_window); and
// the peak memory of each. The program starts on the largest home and on a
// home without files, which leaves what the windows themselves cost; beside
// them `dozu32 --report` runs on the same two homes, so the file steps of the
// window start can be set against those of the report. Before every run the
// home is a fresh copy, made outside the timing. Each run is a fresh process of
// the real program on the offscreen platform; one watcher, preloaded into the
// windows, tells the moment of the paint and the processor time up to it.
// A platform named as the first argument (`xcb`, under a real X server) is
// used in place of the offscreen one; `openbox` starts a screen of the
// benchmark's own, an Xvfb on a free display with openbox on it, and runs
// every window there on xcb, so each is framed, mapped and exposed through a
// window manager as on a desktop.

#include "support_bench.h"
#include "support_home.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <random>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kRuns = 25;

struct Run {
    double ms = 0;
    double cpuMs = 0;
    double peak = 0;
    bool done = false;
};

// The platform the windows start on.
QString gPlatform = u"offscreen"_s;

// An Xvfb on a display it chooses itself, and openbox on it, for as long as
// this lives.
class Screen {
public:
    Screen() = default;
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    ~Screen() {
        for (QProcess* p : {&wm_, &xvfb_}) {
            p->terminate();
            if (!p->waitForFinished(3000)) {
                p->kill();
                p->waitForFinished();
            }
        }
    }

    // The display's name once the window manager has taken it, else empty.
    QString start() {
        xvfb_.setStandardErrorFile(QProcess::nullDevice());
        xvfb_.start(u"Xvfb"_s,
                    {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1280x1024x24"_s, u"-nolisten"_s, u"tcp"_s});
        QByteArray number;
        while (!number.endsWith('\n') && xvfb_.waitForReadyRead(10000))
            number += xvfb_.readAll();
        if (number.trimmed().isEmpty())
            return {};
        const QString display = u":"_s + QString::fromLatin1(number.trimmed());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_s, display);
        wm_.setProcessEnvironment(env);
        wm_.setStandardOutputFile(QProcess::nullDevice());
        wm_.setStandardErrorFile(QProcess::nullDevice());
        wm_.start(u"openbox"_s, {});
        // openbox tells nothing when it is ready; the display names its window
        // manager once it has taken the screen.
        const QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            QProcess check;
            check.setProcessEnvironment(env);
            check.start(u"wmctrl"_s, {u"-m"_s});
            if (check.waitForFinished(3000) && check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0 &&
                check.readAllStandardOutput().contains("Openbox"))
                return display;
            QThread::msleep(50);
        }
        return {};
    }

private:
    QProcess xvfb_;
    QProcess wm_;
};

// A window program up to the watcher's line.
Run spawnWindow(const QString& program) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, gPlatform.section(u' ', 0, 0));
    env.insert(u"LD_PRELOAD"_s, QString::fromLocal8Bit(DOZU_WATCH));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardErrorFile(QProcess::nullDevice());
    const bench::Stopwatch t;
    p.start(program, {});
    Run r;
    while (!r.done && p.waitForReadyRead(30000)) {
        while (p.canReadLine()) {
            const QByteArray line = p.readLine();
            if (line.startsWith("painted ")) {
                r.ms = t.millis();
                const QList<QByteArray> figures = line.mid(8).trimmed().split(' ');
                r.peak = figures.value(0).toDouble();
                r.cpuMs = figures.value(1).toDouble();
                r.done = true;
            }
        }
    }
    // The figures are in once the paint is told; a window that lingers after
    // the watcher's quit (a message box's own loop ignores it) is not waited for.
    if (!p.waitForFinished(r.done ? 500 : 30000)) {
        p.kill();
        p.waitForFinished();
    }
    return r;
}

// The report to its end.
Run runReport() {
    const bench::ProcessRun p = bench::runMeasured({DOZU_BINARY, "--report", "--json"});
    return Run{p.ms, p.cpuMs, p.peakMiB, p.status == 0};
}

// One kind of start: what runs and the home it starts in.
struct Case {
    const char* name;
    const QString* store;
    std::function<Run()> start;
    std::vector<Run> runs;
    double median(double Run::*figure) const {
        std::vector<double> values;
        for (const Run& r : runs)
            values.push_back(r.*figure);
        return bench::median(values);
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Screen screen;
    if (argc > 1 && qstrcmp(argv[1], "openbox") == 0) {
        const QString display = screen.start();
        if (display.isEmpty()) {
            std::fprintf(stderr, "could not start Xvfb with openbox (scripts/deps bench)\n");
            return 1;
        }
        qputenv("DISPLAY", display.toLocal8Bit());
        gPlatform = u"xcb under openbox"_s;
    } else if (argc > 1) {
        gPlatform = QString::fromLocal8Bit(argv[1]);
    }
    QTemporaryDir dir;
    benchhome::Stores stores;
    if (!benchhome::prepareStores(dir.path(), stores))
        return 1;
    const QString program = QString::fromLocal8Bit(DOZU_BINARY);
    const QString bare = QString::fromLocal8Bit(DOZU_BARE);
    const auto window = [](const QString& p) { return [p] { return spawnWindow(p); }; };
    // The windows use today's date; so does the report here, for the same period.
    std::vector<Case> cases{
        {"dozu32, largest home", &stores.largest, window(program), {}},
        {"dozu32, a home without files", &stores.noFiles, window(program), {}},
        {"bare Qt window, table and two lists", &stores.noFiles, window(bare), {}},
        {"dozu32 --report --json, largest home", &stores.largest, runReport, {}},
        {"dozu32 --report --json, no files", &stores.noFiles, runReport, {}},
    };
    // One round of each first, not counted, to bring the programs into the
    // cache; then interleaved, so a slow moment of the machine hits all alike,
    // each round in an order of its own, so that no case always follows the
    // one whose files the copy of its home removes.
    std::vector<std::size_t> order(cases.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::mt19937 shuffle(1997);
    for (int i = -1; i < kRuns; ++i) {
        std::shuffle(order.begin(), order.end(), shuffle);
        for (const std::size_t index : order) {
            Case& c = cases[index];
            if (!benchhome::copyFresh(*c.store, stores.home)) {
                std::fprintf(stderr, "could not copy the home\n");
                return 1;
            }
            const Run r = c.start();
            if (!r.done) {
                std::fprintf(stderr, "%s: the start did not finish\n", c.name);
                return 1;
            }
            if (i >= 0)
                c.runs.push_back(r);
        }
    }
    const Case& bareCase = cases[2];
    std::printf("\n### The window start to the first paint of the table, and the report (median of %d fresh "
                "processes, %s)\n\n",
                kRuns, qPrintable(gPlatform));
    std::printf("| %-40s | %8s | %8s | %8s | %8s | %8s |\n", "start", "ms", "ratio", "cpu ms", "ratio", "peak MiB");
    std::printf("|%s|%s|%s|%s|%s|%s|\n", "------------------------------------------", "----------", "----------",
                "----------", "----------", "----------");
    for (const Case& c : cases)
        std::printf("| %-40s | %8.1f | %8.2f | %8.1f | %8.2f | %8.1f |\n", c.name, c.median(&Run::ms),
                    c.median(&Run::ms) / bareCase.median(&Run::ms), c.median(&Run::cpuMs),
                    c.median(&Run::cpuMs) / bareCase.median(&Run::cpuMs), c.median(&Run::peak));
    const double windowSteps = cases[0].median(&Run::ms) - cases[1].median(&Run::ms);
    const double reportSteps = cases[3].median(&Run::ms) - cases[4].median(&Run::ms);
    const double windowStepsCpu = cases[0].median(&Run::cpuMs) - cases[1].median(&Run::cpuMs);
    const double reportStepsCpu = cases[3].median(&Run::cpuMs) - cases[4].median(&Run::cpuMs);
    // Each round's programs ran within a moment of each other: the ratio of a
    // round is less moved by the machine's other work than the medians are.
    for (const std::size_t index : {std::size_t{0}, std::size_t{1}}) {
        std::vector<double> roundRatios;
        for (int i = 0; i < kRuns; ++i)
            roundRatios.push_back(cases[index].runs[i].ms / bareCase.runs[i].ms);
        std::printf("\n%s against the bare window, round by round: median %.2f, from %.2f to %.2f\n", cases[index].name,
                    bench::median(roundRatios), *std::min_element(roundRatios.begin(), roundRatios.end()),
                    *std::max_element(roundRatios.begin(), roundRatios.end()));
    }
    std::printf("\nfile steps (largest home - home without files): windows %.1f ms (cpu %.1f), report %.1f ms "
                "(cpu %.1f), ratio %.2f (cpu %.2f)\n",
                windowSteps, windowStepsCpu, reportSteps, reportStepsCpu, windowSteps / reportSteps,
                windowStepsCpu / reportStepsCpu);
    return 0;
}
