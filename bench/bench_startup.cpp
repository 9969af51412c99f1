// Start-up to the first paint of the main window with a full history, against a
// bare Qt window with a table and two lists of the same size; and the peak
// memory of both. Each run is a fresh process on the offscreen platform.

#include "app/startup.h"
#include "core/codec.h"
#include "core/files.h"
#include "support_bench.h"
#include "support_historydata.h"
#include "ui/fonts.h"
#include "ui/main/jmain.h"
#include "ui/qtservices.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

void report() {
    std::printf("painted %.1f\n", bench::peakMiB());
    std::fflush(stdout);
}

int runProgram(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"dozu32"_qs);
    installFontSubstitutions();
    State st;
    QtServices sv;
    startsequence(st, sv);
    jmain window(st, sv);
    sv.setParentWindow(&window);
    QObject::connect(&window, &jmain::activated, &window, [&] {
        window.repaint();
        report();
        QTimer::singleShot(0, &app, &QApplication::quit);
    });
    window.show();
    return app.exec();
}

int runBare(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    auto* central = new QWidget(&window);
    window.setCentralWidget(central);
    window.menuBar()->addMenu(u"File"_qs)->addAction(u"Quit"_qs);
    auto* table = new QTableWidget(32, 3, central);
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 3; ++c)
            table->setItem(r, c, new QTableWidgetItem(u"1時間01分01秒"_qs));
    table->setGeometry(4, 4, 213, 157);
    auto* list1 = new QListWidget(central);
    list1->addItems({u"合計時間   1時間"_qs, u"残り時間   1時間"_qs});
    list1->setGeometry(220, 28, 165, 52);
    auto* list2 = new QListWidget(central);
    list2->addItems({u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs});
    list2->setGeometry(220, 108, 165, 52);
    window.resize(394, 258);
    window.show();
    QTimer::singleShot(0, &window, [&] {
        window.repaint();
        report();
        QTimer::singleShot(0, &app, &QApplication::quit);
    });
    return app.exec();
}

struct Run {
    double ms = 0;
    double peak = 0;
};

Run spawn(const QString& self, const QString& mode, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    const bench::Stopwatch t;
    p.start(self, {mode});
    Run r;
    while (p.waitForReadyRead(30000)) {
        const QByteArray line = p.readLine();
        if (line.startsWith("painted")) {
            r.ms = t.millis();
            r.peak = line.mid(8).trimmed().toDouble();
            break;
        }
    }
    p.waitForFinished(30000);
    return r;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], "--program") == 0)
        return runProgram(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "--bare") == 0)
        return runBare(argc, argv);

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
    const QString self = QCoreApplication::applicationFilePath();

    constexpr int kRuns = 9;
    std::vector<double> programMs, bareMs;
    double programPeak = 0, barePeak = 0;
    for (int i = 0; i < kRuns; ++i) {
        // Interleaved, so a slow moment of the machine hits both alike.
        const Run a = spawn(self, u"--program"_qs, env);
        const Run b = spawn(self, u"--bare"_qs, env);
        programMs.push_back(a.ms);
        bareMs.push_back(b.ms);
        programPeak = std::max(programPeak, a.peak);
        barePeak = std::max(barePeak, b.peak);
    }
    std::sort(programMs.begin(), programMs.end());
    std::sort(bareMs.begin(), bareMs.end());
    const double p = programMs[kRuns / 2];
    const double b = bareMs[kRuns / 2];
    std::printf("\n### Start-up to first paint (median of %d fresh processes, offscreen)\n\n", kRuns);
    std::printf("| %-44s | %9s | %9s |\n", "window", "ms", "peak MiB");
    std::printf("|%s|%s|%s|\n", "----------------------------------------------", "-----------", "-----------");
    std::printf("| %-44s | %9.1f | %9.1f |\n", "dozu32 main window, 9999-line history", p, programPeak);
    std::printf("| %-44s | %9.1f | %9.1f |\n", "bare Qt window, table and two lists", b, barePeak);
    std::printf("| %-44s | %9.2f | %9.2f |\n", "ratio", p / b, programPeak / barePeak);
    return 0;
}
