// dozu32-modemlog: the lines it writes, read back by the program's own scan;
// its arguments; and what it refuses to write to when run as root.

#include "core/codec.h"
#include "core/modemlogconfig.h"
#include "dialers/event.h"
#include "fakeservices.h"
#include "history/modemlog.h"
#include "history_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Run {
    int status = -1;
    QString errors;
};

// The writer with the scratch configuration `conf` (absent when empty) and
// nothing else of the test's environment that could lead it elsewhere.
Run writer(const QStringList& args, const QString& conf) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromUtf8(kModemlogConfVariable), conf);
    p.setProcessEnvironment(env);
    p.start(QString::fromUtf8(DOZU_MODEMLOG_BINARY), args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

gid_t groupOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_gid : gid_t(-1);
}

// Runs `command` through sh as the user nobody, with the group dip among its
// groups when `dialling`: a user who may dial, or anyone else.
int asUser(bool dialling, const QString& command) {
    QStringList args{u"--reuid=nobody"_qs, u"--regid=nogroup"_qs};
    args << (dialling ? u"--groups=dip"_qs : u"--clear-groups"_qs);
    args << u"sh"_qs << u"-c"_qs << command;
    QProcess p;
    p.start(u"setpriv"_qs, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    return p.exitCode();
}

} // namespace

class TestModemlogWriter : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString conf;
    QString log;

    void writeConf(const QString& text) { QVERIFY(writeBytes(conf, text.toUtf8())); }

private slots:
    void init() {
        QVERIFY(dir.isValid());
        QDir(dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(dir.path()));
        conf = dir.filePath(u"modemlog.conf"_qs);
        log = dir.filePath(u"log/modemlog.txt"_qs);
    }

    // The layout of each event, to the character, for a stamp with hundredths.
    void eventLinesAreTheLogsLayout() {
        const QDateTime at(QDate(1997, 4, 5), QTime(9, 3, 2, 456));
        QCOMPARE(eventLines(at, ModemEvent::Dial, u"0120123456"_qs),
                 (QStringList{u"04-05-1997 09:03:02.45 - ﾓﾃﾞﾑを初期化中です。"_qs,
                              u"04-05-1997 09:03:02.45 - 受信 : ATDT0120123456<cr>"_qs}));
        QCOMPARE(eventLines(at, ModemEvent::Connect, {}, u"28800"_qs),
                 QStringList{u"04-05-1997 09:03:02.45 - 28800 bps で接続が確立しました。"_qs});
        QCOMPARE(eventLines(at, ModemEvent::Connect),
                 QStringList{u"04-05-1997 09:03:02.45 - で接続が確立しました。"_qs});
        QCOMPARE(eventLines(at, ModemEvent::Cut), QStringList{u"04-05-1997 09:03:02.45 - 切断中です。"_qs});
        QCOMPARE(eventBytes({u"ﾓ"_qs, u"a"_qs}), QByteArray("\xd3\r\na\r\n"));
    }

    // Events written by the program itself, scanned back by the scan that
    // reads a modem log: one connection with its number and the stamps of
    // its connect and cut lines.
    void roundTripThroughTheScan_data() {
        QTest::addColumn<QString>("configured"); // number= of the configuration
        QTest::addColumn<QStringList>("dial");   // the dial's arguments after "dial"
        QTest::addColumn<QString>("number");     // as the scan gives it
        QTest::newRow("a number given is the connection's number")
            << u"number=0999999999\n"_qs << QStringList{u"0120123456"_qs} << u"0120123456"_qs;
        QTest::newRow("without a number the configured one is written")
            << u"number=0570000123\n"_qs << QStringList{} << u"0570000123"_qs;
        QTest::newRow("without a number or a configured one the scan gives 999999")
            << QString() << QStringList{} << u"999999"_qs;
        QTest::newRow("a mobile number with * and # is kept as it is")
            << QString() << QStringList{u"*99***1#"_qs} << u"*99***1#"_qs;
    }
    void roundTripThroughTheScan() {
        QFETCH(QString, configured);
        QFETCH(QStringList, dial);
        QFETCH(QString, number);
        writeConf(configured);
        const QStringList logArg{u"--log"_qs, log};
        QCOMPARE(writer(logArg + QStringList{u"dial"_qs} + dial, conf).status, 0);
        QCOMPARE(writer(logArg + QStringList{u"connect"_qs, u"28800"_qs}, conf).status, 0);
        QTest::qWait(1100); // a second apart, so the two stamps differ
        QCOMPARE(writer(logArg + QStringList{u"cut"_qs}, conf).status, 0);

        const QStringList lines = fileLines(log);
        QCOMPARE(lines.size(), 4);
        const ScanResult scan = scanlog(log);
        QVERIFY(scan.completed);
        QCOMPARE(scan.records.size(), 1);
        QCOMPARE(scan.records[0].number, number);
        QCOMPARE(scan.records[0].connectStamp, lines[2].left(19));
        QCOMPARE(scan.records[0].disconnectStamp, lines[3].left(19));
        QVERIFY(scan.records[0].connectStamp != scan.records[0].disconnectStamp);
        // The stamps are the local time of the writing.
        const QDateTime stamped = QDateTime::fromString(scan.records[0].connectStamp, u"MM-dd-yyyy HH:mm:ss"_qs);
        QVERIFY(stamped.isValid());
        QVERIFY(qAbs(stamped.secsTo(QDateTime::currentDateTime())) < 60);
        // Every line ends in CR LF, in CP932.
        const QByteArray bytes = readBytes(log);
        QCOMPARE(bytes.count("\r\n"), 4);
        QCOMPARE(bytes.count('\n'), 4);
        QVERIFY(bytes.contains(encodeCp932(u"で接続が確立しました。\r\n"_qs)));
    }

    // A log the program took aside while the connection was open: the cut
    // goes to a new log at the configured path, and the two logs read in
    // turn (as the program carries the open connection over) still give one
    // connection.
    void aLogTakenAsideIsLeftAlone() {
        writeConf(u"log="_qs + log + u"\n"_qs);
        QCOMPARE(writer({u"dial"_qs, u"0120123456"_qs}, conf).status, 0);
        QCOMPARE(writer({u"connect"_qs}, conf).status, 0);
        const QString aside = log + u".dozu32-reading"_qs;
        QVERIFY(QFile::rename(log, aside));
        QCOMPARE(writer({u"cut"_qs}, conf).status, 0);
        QCOMPARE(fileLines(aside).size(), 3);
        QCOMPARE(fileLines(log).size(), 1);
        QVERIFY(writeBytes(aside, readBytes(aside) + readBytes(log)));
        QCOMPARE(scanlog(aside).records.size(), 1);
    }

    // A bad argument: one line on standard error, status 2 and no file.
    void badArgumentsWriteNothing_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no event") << QStringList{};
        QTest::newRow("an unknown event") << QStringList{u"hangup"_qs};
        QTest::newRow("a number with a semicolon, which dials nothing") << QStringList{u"dial"_qs, u"0120;"_qs};
        QTest::newRow("a number with a space") << QStringList{u"dial"_qs, u"0120 123"_qs};
        QTest::newRow("a number longer than the history keeps") << QStringList{u"dial"_qs, QString(31, u'1')};
        QTest::newRow("a number that is no ASCII") << QStringList{u"dial"_qs, u"０１２０"_qs};
        QTest::newRow("two numbers") << QStringList{u"dial"_qs, u"1"_qs, u"2"_qs};
        QTest::newRow("--peer without its file") << QStringList{u"dial"_qs, u"--peer"_qs};
        QTest::newRow("a speed that is no number") << QStringList{u"connect"_qs, u"fast"_qs};
        QTest::newRow("a cut with an argument") << QStringList{u"cut"_qs, u"now"_qs};
        QTest::newRow("--log without its file") << QStringList{u"--log"_qs};
        QTest::newRow("--log= with an empty file") << QStringList{u"--log="_qs, u"cut"_qs};
    }
    void badArgumentsWriteNothing() {
        QFETCH(QStringList, args);
        writeConf(u"log="_qs + log + u"\n"_qs);
        const QStringList withLog = args.value(0).startsWith(u"--log"_qs) ? args : QStringList{u"--log"_qs, log} + args;
        for (const QStringList& a : {withLog, args}) {
            const Run run = writer(a, conf);
            QCOMPARE(run.status, 2);
            QCOMPARE(run.errors.count(u'\n'), 1);
            QVERIFY2(run.errors.startsWith(u"dozu32-modemlog: "_qs), qPrintable(run.errors));
            QVERIFY(!QFileInfo::exists(QFileInfo(log).absolutePath()));
        }
    }

    // The configuration: a bad line is named and skipped, the lines after it count.
    void configurationLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logPath");
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("problems");
        QTest::newRow("comments, blanks and spaces around keys and values")
            << u"# a comment\n\n  log = /srv/modem.log  \r\nnumber=0120123456\n"_qs << u"/srv/modem.log"_qs
            << u"0120123456"_qs << 0;
        QTest::newRow("an empty file gives the defaults")
            << QString() << QString::fromUtf16(kDefaultModemlogPath) << QString() << 0;
        QTest::newRow("a relative log is skipped")
            << u"log=modem.log\nnumber=1\n"_qs << QString::fromUtf16(kDefaultModemlogPath) << u"1"_qs << 1;
        QTest::newRow("an unknown key and a line without = are skipped, the next line counts")
            << u"phone=1\nnonsense\nlog=/srv/a.log\n"_qs << u"/srv/a.log"_qs << QString() << 2;
        QTest::newRow("a number that is no dial string is skipped")
            << u"number=012 345\n"_qs << QString::fromUtf16(kDefaultModemlogPath) << QString() << 1;
        QTest::newRow("the last of two lines of a key counts")
            << u"log=/srv/a.log\nlog=/srv/b.log\n"_qs << u"/srv/b.log"_qs << QString() << 0;
    }
    void configurationLines() {
        QFETCH(QString, text);
        QFETCH(QString, logPath);
        QFETCH(QString, number);
        QFETCH(int, problems);
        writeConf(text);
        const ModemlogConfigRead read = readModemlogConfig(conf);
        QVERIFY(read.found);
        QCOMPARE(read.config.log, logPath);
        QCOMPARE(read.config.number, number);
        QCOMPARE(read.problems.size(), problems);
        for (const QString& p : read.problems)
            QVERIFY2(p.startsWith(conf + u':'), qPrintable(p));
    }

    void aMissingConfigurationGivesTheDefaults() {
        const ModemlogConfigRead read = readModemlogConfig(dir.filePath(u"none.conf"_qs));
        QVERIFY(!read.found);
        QVERIFY(read.problems.isEmpty());
        QCOMPARE(read.config.log, u"/var/log/dozu32/modemlog.txt"_qs);
        QVERIFY(read.config.number.isEmpty());
    }

    // The writer says which line it skipped, and writes all the same.
    void aBadConfigurationLineIsNamedAndTheEventWritten() {
        writeConf(u"colour=blue\nlog="_qs + log + u"\n"_qs);
        const Run run = writer({u"cut"_qs}, conf);
        QCOMPARE(run.status, 0);
        QVERIFY2(run.errors.contains(conf + u":1: unknown key \"colour\""_qs), qPrintable(run.errors));
        QCOMPARE(fileLines(log).size(), 1);
    }

    // What stands at the log's path may have been put there by a user of the
    // folder: root must not be led to write anywhere else.
    void neverWritesThroughWhatWasPlanted_data() {
        QTest::addColumn<QString>("planted");
        QTest::newRow("a symlink to an existing file") << u"symlink"_qs;
        QTest::newRow("a symlink to a file not made yet") << u"dangling"_qs;
        QTest::newRow("a hard link to another file") << u"hardlink"_qs;
        QTest::newRow("a FIFO, which must not block the hook") << u"fifo"_qs;
        QTest::newRow("a folder") << u"folder"_qs;
    }
    void neverWritesThroughWhatWasPlanted() {
        QFETCH(QString, planted);
        QVERIFY(QDir().mkpath(QFileInfo(log).absolutePath()));
        const QString target = dir.filePath(u"passwd"_qs);
        const QByteArray original = "root:x:0:0\n";
        const QByteArray logPath = QFile::encodeName(log);
        if (planted == u"symlink") {
            QVERIFY(writeBytes(target, original));
            QVERIFY(QFile::link(target, log));
        } else if (planted == u"dangling") {
            QVERIFY(QFile::link(target, log));
        } else if (planted == u"hardlink") {
            QVERIFY(writeBytes(target, original));
            QCOMPARE(::link(QFile::encodeName(target).constData(), logPath.constData()), 0);
        } else if (planted == u"fifo") {
            QCOMPARE(::mkfifo(logPath.constData(), 0666), 0);
        } else {
            QVERIFY(QDir().mkdir(log));
        }
        for (const QStringList& event : {QStringList{u"dial"_qs, u"0120"_qs}, {u"connect"_qs}, {u"cut"_qs}}) {
            const Run run = writer(QStringList{u"--log"_qs, log} + event, conf);
            QCOMPARE(run.status, 1);
            QVERIFY2(run.errors.contains(log), qPrintable(run.errors));
        }
        if (planted == u"dangling")
            QVERIFY(!QFileInfo::exists(target));
        else if (planted == u"symlink" || planted == u"hardlink")
            QCOMPARE(readBytes(target), original);
    }

    // The folder the writer makes lets the users who dial take the log aside
    // and delete it, and nobody else write there; the log is not
    // world-writable, whatever umask the hook was run with.
    void theFolderItMakesIsTheDiallingUsers() {
        if (::geteuid() != 0)
            QSKIP("needs root, as the hooks run: the folder is given to the group dip");
        const struct group* dip = ::getgrnam("dip");
        if (!dip)
            QSKIP("no group dip on this system");
        // The scratch folder is reachable by nobody, as /var/log is.
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                      QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                                      QFileDevice::ExeGroup));
        const mode_t old = ::umask(0);
        const Run run = writer({u"--log"_qs, log, u"dial"_qs, u"0120123456"_qs}, conf);
        ::umask(old);
        QCOMPARE(run.status, 0);
        const QString folder = QFileInfo(log).absolutePath();
        QCOMPARE(groupOf(folder), dip->gr_gid);
        QCOMPARE(modeOf(folder) & 07777, mode_t(02775));
        QCOMPARE(modeOf(log) & 07777, mode_t(0644));
        QCOMPARE(groupOf(log), dip->gr_gid);

        // A user who may not dial can read but neither take the log aside
        // nor put anything there.
        const QString quoted = u'\'' + log + u'\'';
        QVERIFY(asUser(false, u"cat "_qs + quoted + u" >/dev/null"_qs) == 0);
        QVERIFY(asUser(false, u"mv "_qs + quoted + u" "_qs + quoted + u".x 2>/dev/null"_qs) != 0);
        QVERIFY(asUser(false, u"echo x >> "_qs + quoted + u" 2>/dev/null"_qs) != 0);
        QVERIFY(asUser(false, u"touch '"_qs + folder + u"/planted' 2>/dev/null"_qs) != 0);
        // A user of the group dip, as the program runs, takes it aside and deletes it.
        QVERIFY(asUser(true, u"mv "_qs + quoted + u" "_qs + quoted + u".dozu32-reading"_qs) == 0);
        QVERIFY(asUser(true, u"rm "_qs + quoted + u".dozu32-reading"_qs) == 0);
        QVERIFY(!QFileInfo::exists(log));
        // The next event begins a new log there.
        QCOMPARE(writer({u"--log"_qs, log, u"cut"_qs}, conf).status, 0);
        QCOMPARE(fileLines(log).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestModemlogWriter)
#include "test_modemlogwriter.moc"
