// The program's entry as a process: the report and --version load Qt's core
// library alone, the windows load their own library and Qt's widgets.

#include "fakeservices.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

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
    QTemporaryDir home;

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_CONFIG_HOME"_qs, home.filePath(u"config"_qs));
        env.insert(u"XDG_DATA_HOME"_qs, home.filePath(u"data"_qs));
        return env;
    }

private slots:
    void initTestCase() {
        QVERIFY(home.isValid());
        QVERIFY(QDir().mkpath(home.filePath(u"config"_qs)));
        // Stamped with this version, so the windows start without the update
        // notice (a modal box) and go straight to their file steps.
        QVERIFY(writeBytes(home.filePath(u"config/dadu32raz.ini"_qs), "[user]\nverreg=4.2\n"));
    }

    void theReportFormsLoadNoWidgets_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("version") << QStringList{u"--version"_qs};
        QTest::newRow("help") << QStringList{u"--help"_qs};
        QTest::newRow("report") << QStringList{u"--report"_qs};
        QTest::newRow("json") << QStringList{u"--json"_qs};
        QTest::newRow("a bad argument") << QStringList{u"--frobnicate"_qs};
    }
    void theReportFormsLoadNoWidgets() {
        QFETCH(QStringList, args);
        QProcess p;
        QProcessEnvironment env = environment();
        env.insert(u"LD_DEBUG"_qs, u"libs"_qs);
        p.setProcessEnvironment(env);
        p.start(QString::fromUtf8(DOZU_BINARY), args);
        QVERIFY(p.waitForFinished(30000));
        const QByteArrayList libs = loadedLibraries(p.readAllStandardError());
        QVERIFY(anyContains(libs, "libQt6Core.so"));
        QVERIFY2(!anyContains(libs, "libQt6Gui.so"), libs.join(' ').constData());
        QVERIFY2(!anyContains(libs, "libQt6Widgets.so"), libs.join(' ').constData());
        QVERIFY(!anyContains(libs, "libdozu32-windows.so"));
    }

    // The windows' library is found from the build tree; once it ran the
    // start's file steps, the process maps it and Qt's widgets.
    void theWindowsLoadTheirLibrary() {
        QVERIFY(QDir(home.filePath(u"data"_qs)).removeRecursively());
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(QString::fromUtf8(DOZU_BINARY), {u"-platform"_qs, u"offscreen"_qs});
        QVERIFY(p.waitForStarted());
        const QString history = home.filePath(u"data/dozu32/msnlog.txt"_qs);
        QDeadlineTimer deadline(30000);
        while (!QFile::exists(history) && p.state() == QProcess::Running && !deadline.hasExpired())
            QTest::qWait(20);
        QVERIFY2(p.state() == QProcess::Running, p.readAllStandardError().constData());
        QVERIFY(QFile::exists(history));
        QFile maps(u"/proc/"_qs + QString::number(p.processId()) + u"/maps"_qs);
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
