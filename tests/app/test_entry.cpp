// The program's entry as a process: the report and --version load Qt's core
// library alone, the windows load their own library and Qt's widgets.

#include "programhome.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// What the dynamic loader says it initialised, one library a line.
QByteArrayList loadedLibraries(const QByteArray& loaderLog) {
    QByteArrayList libs;
    for (const QByteArray& line : loaderLog.split('\n')) {
        const qsizetype at = line.indexOf("calling init: ");
        if (at >= 0)
            libs.append(line.mid(at + 14).trimmed());
    }
    return libs;
}

bool anyContains(const QByteArrayList& list, const char* part) {
    return std::any_of(list.begin(), list.end(), [&](const QByteArray& s) { return s.contains(part); });
}

} // namespace

class TestEntry : public QObject {
    Q_OBJECT
    ProgramHome home;

private slots:
    void initTestCase() {
        // Stamped with this version, so the windows start without the update
        // notice (a modal box) and go straight to their file steps.
        QVERIFY(home.writeSettings({}));
    }

    void theReportFormsLoadNoWidgets_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("version") << QStringList{u"--version"_s};
        QTest::newRow("help") << QStringList{u"--help"_s};
        QTest::newRow("report") << QStringList{u"--report"_s};
        QTest::newRow("json") << QStringList{u"--json"_s};
        QTest::newRow("a bad argument") << QStringList{u"--frobnicate"_s};
    }
    void theReportFormsLoadNoWidgets() {
        QFETCH(QStringList, args);
        QProcess p;
        QProcessEnvironment env = home.environment();
        env.insert(u"LD_DEBUG"_s, u"libs"_s);
        p.setProcessEnvironment(env);
        p.start(programBinary(), args);
        QVERIFY(p.waitForFinished(30000));
        const QByteArrayList libs = loadedLibraries(p.readAllStandardError());
        QVERIFY(anyContains(libs, "libQt6Core.so"));
        QVERIFY2(!anyContains(libs, "libQt6Gui.so"), libs.join(' ').constData());
        QVERIFY2(!anyContains(libs, "libQt6Widgets.so"), libs.join(' ').constData());
        QVERIFY(!anyContains(libs, "libdozu32-windows.so"));
        // The desktop warnings' D-Bus library and the system libraries
        // behind it are loaded only at a warning.
        QVERIFY2(!anyContains(libs, "libQt6DBus.so"), libs.join(' ').constData());
        QVERIFY(!anyContains(libs, "libdozu32-notifications.so"));
    }

    // The windows' library is found from the build tree; once it ran the
    // start's file steps, the process maps it and Qt's widgets.
    void theWindowsLoadTheirLibrary() {
        QVERIFY(QDir(home.dataRoot()).removeRecursively());
        QProcess p;
        p.setProcessEnvironment(home.environment());
        p.start(programBinary(), {u"-platform"_s, u"offscreen"_s});
        QVERIFY(p.waitForStarted());
        const QString history = home.history();
        QDeadlineTimer deadline(30000);
        while (!QFile::exists(history) && p.state() == QProcess::Running && !deadline.hasExpired())
            QTest::qWait(20);
        QVERIFY2(p.state() == QProcess::Running, p.readAllStandardError().constData());
        QVERIFY(QFile::exists(history));
        QFile maps(u"/proc/"_s + QString::number(p.processId()) + u"/maps"_s);
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        p.kill();
        p.waitForFinished();
        QVERIFY(mapped.contains("/libdozu32-windows.so"));
        QVERIFY(mapped.contains("/libQt6Widgets.so"));
    }
};

QTEST_GUILESS_MAIN(TestEntry)
#include "test_entry.moc"
