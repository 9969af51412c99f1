// dozu32-modemlog: the lines it writes, read back by the program's own scan;
// its arguments; a connection written whole from its up and down, whatever
// the wall clock does; and what it refuses to write to when run as root.

#include "core/codec.h"
#include "core/connectionstate.h"
#include "core/dialerpaths.h"
#include "core/modemlogconfig.h"
#include "core/modemlogformat.h"
#include "dialers/event.h"
#include "fakeservices.h"
#include "history/modemlog.h"
#include "history_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

struct Run {
    int status = -1;
    QString errors;
};

// The writer with the scratch configuration `conf` (absent when empty) and
// nothing else of the test's environment that could lead it elsewhere.
// `program` runs it when given (faketime, with the writer in `args`), with
// the variables `set` besides.
Run writer(const QStringList& args, const QString& conf, const QList<std::pair<QString, QString>>& set = {},
           const QString& program = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromUtf8(kModemlogConfVariable), conf);
    for (const auto& [name, value] : set)
        env.insert(name, value);
    // faketime's library comes before the sanitizer's runtime in a sanitized
    // build, which the runtime would refuse to start with.
    if (!program.isEmpty() && env.contains(u"ASAN_OPTIONS"_s))
        env.insert(u"ASAN_OPTIONS"_s, env.value(u"ASAN_OPTIONS"_s) + u":verify_asan_link_order=0"_s);
    p.setProcessEnvironment(env);
    p.start(program.isEmpty() ? QString::fromUtf8(DOZU_MODEMLOG_BINARY) : program, args);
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
    QStringList args{u"--reuid=nobody"_s, u"--regid=nogroup"_s};
    args << (dialling ? u"--groups=dip"_s : u"--clear-groups"_s);
    args << u"sh"_s << u"-c"_s << command;
    QProcess p;
    p.start(u"setpriv"_s, args);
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

    // The log, state and kept folders in the scratch folder.
    void writeState() {
        writeConf(u"log="_s + log + u"\nstate="_s + dir.filePath(u"run"_s) + u"\nkeep="_s + dir.filePath(u"keep"_s) +
                  u"\n"_s);
    }

private slots:
    void init() {
        QVERIFY(dir.isValid());
        QDir(dir.path()).removeRecursively();
        QVERIFY(QDir().mkpath(dir.path()));
        conf = dir.filePath(u"modemlog.conf"_s);
        log = dir.filePath(u"log/modemlog.txt"_s);
    }

    // The layout of each event, to the character, for a stamp with hundredths.
    void eventLinesAreTheLogsLayout() {
        const QDateTime at(QDate(1997, 4, 5), QTime(9, 3, 2, 456));
        QCOMPARE(eventLines(at, ModemEvent::Dial, u"0120123456"_s),
                 (QStringList{u"04-05-1997 09:03:02.45 - ﾓﾃﾞﾑを初期化中です。"_s,
                              u"04-05-1997 09:03:02.45 - 受信 : ATDT0120123456<cr>"_s}));
        QCOMPARE(eventLines(at, ModemEvent::Connect, {}, u"28800"_s),
                 QStringList{u"04-05-1997 09:03:02.45 - 28800 bps で接続が確立しました。"_s});
        QCOMPARE(eventLines(at, ModemEvent::Connect),
                 QStringList{u"04-05-1997 09:03:02.45 - で接続が確立しました。"_s});
        QCOMPARE(eventLines(at, ModemEvent::Cut), QStringList{u"04-05-1997 09:03:02.45 - 切断中です。"_s});
        QCOMPARE(eventBytes({u"ﾓ"_s, u"a"_s}), QByteArray("\xd3\r\na\r\n"));
    }

    // Events written by the program itself, scanned back by the scan that
    // reads a modem log: one connection with its number and the stamps of
    // its connect and cut lines.
    void roundTripThroughTheScan_data() {
        QTest::addColumn<QString>("configured"); // number= of the configuration
        QTest::addColumn<QStringList>("dial");   // the dial's arguments after "dial"
        QTest::addColumn<QString>("number");     // as the scan gives it
        QTest::newRow("a number given is the connection's number")
            << u"number=0999999999\n"_s << QStringList{u"0120123456"_s} << u"0120123456"_s;
        QTest::newRow("without a number the configured one is written")
            << u"number=0570000123\n"_s << QStringList{} << u"0570000123"_s;
        QTest::newRow("without a number or a configured one the scan gives 999999")
            << QString() << QStringList{} << u"999999"_s;
        QTest::newRow("a mobile number with * and # is kept as it is")
            << QString() << QStringList{u"*99***1#"_s} << u"*99***1#"_s;
    }
    void roundTripThroughTheScan() {
        QFETCH(QString, configured);
        QFETCH(QStringList, dial);
        QFETCH(QString, number);
        writeConf(configured);
        const QStringList logArg{u"--log"_s, log};
        QCOMPARE(writer(logArg + QStringList{u"dial"_s} + dial, conf).status, 0);
        QCOMPARE(writer(logArg + QStringList{u"connect"_s, u"28800"_s}, conf).status, 0);
        QTest::qWait(1100); // a second apart, so the two stamps differ
        QCOMPARE(writer(logArg + QStringList{u"cut"_s}, conf).status, 0);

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
        const QDateTime stamped = QDateTime::fromString(scan.records[0].connectStamp, u"MM-dd-yyyy HH:mm:ss"_s);
        QVERIFY(stamped.isValid());
        QVERIFY(qAbs(stamped.secsTo(QDateTime::currentDateTime())) < 60);
        // Every line ends in CR LF, in CP932.
        const QByteArray bytes = readBytes(log);
        QCOMPARE(bytes.count("\r\n"), 4);
        QCOMPARE(bytes.count('\n'), 4);
        QVERIFY(bytes.contains(encodeCp932(u"で接続が確立しました。\r\n"_s)));
    }

    // A log the program took aside while the connection was open: the cut
    // goes to a new log at the configured path, and the two logs read in
    // turn (as the program carries the open connection over) still give one
    // connection.
    void aLogTakenAsideIsLeftAlone() {
        writeConf(u"log="_s + log + u"\n"_s);
        QCOMPARE(writer({u"dial"_s, u"0120123456"_s}, conf).status, 0);
        QCOMPARE(writer({u"connect"_s}, conf).status, 0);
        const QString aside = log + u".dozu32-reading"_s;
        QVERIFY(QFile::rename(log, aside));
        QCOMPARE(writer({u"cut"_s}, conf).status, 0);
        QCOMPARE(fileLines(aside).size(), 3);
        QCOMPARE(fileLines(log).size(), 1);
        QVERIFY(writeBytes(aside, readBytes(aside) + readBytes(log)));
        QCOMPARE(scanlog(aside).records.size(), 1);
    }

    // A bad argument: one line on standard error, status 2 and no file.
    void badArgumentsWriteNothing_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no event") << QStringList{};
        QTest::newRow("an unknown event") << QStringList{u"hangup"_s};
        QTest::newRow("a number with a semicolon, which dials nothing") << QStringList{u"dial"_s, u"0120;"_s};
        QTest::newRow("a number with a space") << QStringList{u"dial"_s, u"0120 123"_s};
        QTest::newRow("a number longer than the history keeps") << QStringList{u"dial"_s, QString(31, u'1')};
        QTest::newRow("a number that is no ASCII") << QStringList{u"dial"_s, u"０１２０"_s};
        QTest::newRow("two numbers") << QStringList{u"dial"_s, u"1"_s, u"2"_s};
        QTest::newRow("--peer without its file") << QStringList{u"dial"_s, u"--peer"_s};
        QTest::newRow("a speed that is no number") << QStringList{u"connect"_s, u"fast"_s};
        QTest::newRow("a cut with an argument") << QStringList{u"cut"_s, u"now"_s};
        QTest::newRow("--log without its file") << QStringList{u"--log"_s};
        QTest::newRow("--log= with an empty file") << QStringList{u"--log="_s, u"cut"_s};
        QTest::newRow("up without an interface") << QStringList{u"up"_s, u"0120"_s};
        QTest::newRow("an interface that would name a file elsewhere")
            << QStringList{u"up"_s, u"--interface"_s, u"../ppp0"_s};
        QTest::newRow("down with a number") << QStringList{u"down"_s, u"--interface"_s, u"ppp0"_s, u"0120"_s};
        QTest::newRow("up with a peer and a keyfile")
            << QStringList{u"up"_s, u"--interface=ppp0"_s, u"--peer=a"_s, u"--keyfile=b"_s};
        QTest::newRow("a speed that is no number at up")
            << QStringList{u"up"_s, u"--interface"_s, u"ppp0"_s, u"--bps"_s, u"fast"_s};
        QTest::newRow("an option the event does not take") << QStringList{u"cut"_s, u"--interface"_s, u"ppp0"_s};
        QTest::newRow("an unknown option") << QStringList{u"--colour"_s, u"cut"_s};
    }
    void badArgumentsWriteNothing() {
        QFETCH(QStringList, args);
        writeConf(u"log="_s + log + u"\n"_s);
        const QStringList withLog = args.value(0).startsWith(u"--log"_s) ? args : QStringList{u"--log"_s, log} + args;
        for (const QStringList& a : {withLog, args}) {
            const Run run = writer(a, conf);
            QCOMPARE(run.status, 2);
            QCOMPARE(run.errors.count(u'\n'), 1);
            QVERIFY2(run.errors.startsWith(u"dozu32-modemlog: "_s), qPrintable(run.errors));
            QVERIFY(!QFileInfo::exists(QFileInfo(log).absolutePath()));
        }
    }

    // The configuration: a bad line is named and skipped, the lines after it count.
    void configurationLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logPath");
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("problems");
        QTest::addColumn<QString>("state");
        const QString run = QString::fromUtf16(kDefaultStateFolder);
        QTest::newRow("comments, blanks and spaces around keys and values")
            << u"# a comment\n\n  log = /srv/modem.log  \r\nnumber=0120123456\n"_s << u"/srv/modem.log"_s
            << u"0120123456"_s << 0 << run;
        QTest::newRow("an empty file gives the defaults")
            << QString() << QString::fromUtf16(kDefaultModemlogPath) << QString() << 0 << run;
        QTest::newRow("a relative log is skipped")
            << u"log=modem.log\nnumber=1\n"_s << QString::fromUtf16(kDefaultModemlogPath) << u"1"_s << 1 << run;
        QTest::newRow("an unknown key and a line without = are skipped, the next line counts")
            << u"phone=1\nnonsense\nlog=/srv/a.log\n"_s << u"/srv/a.log"_s << QString() << 2 << run;
        QTest::newRow("a number that is no dial string is skipped")
            << u"number=012 345\n"_s << QString::fromUtf16(kDefaultModemlogPath) << QString() << 1 << run;
        QTest::newRow("the last of two lines of a key counts")
            << u"log=/srv/a.log\nlog=/srv/b.log\n"_s << u"/srv/b.log"_s << QString() << 0 << run;
        QTest::newRow("state= names the folder of the open connections")
            << u"state=/run/modems/\n"_s << QString::fromUtf16(kDefaultModemlogPath) << QString() << 0
            << u"/run/modems"_s;
        QTest::newRow("a relative state= is skipped")
            << u"state=run\n"_s << QString::fromUtf16(kDefaultModemlogPath) << QString() << 1 << run;
    }
    void configurationLines() {
        QFETCH(QString, text);
        QFETCH(QString, logPath);
        QFETCH(QString, number);
        QFETCH(int, problems);
        QFETCH(QString, state);
        writeConf(text);
        const ModemlogConfigRead read = readModemlogConfig(conf);
        QVERIFY(read.found);
        QCOMPARE(read.config.log, logPath);
        QCOMPARE(read.config.number, number);
        QCOMPARE(read.problems.size(), problems);
        QCOMPARE(read.config.state, state);
        for (const QString& p : read.problems)
            QVERIFY2(p.startsWith(conf + u':'), qPrintable(p));
    }

    // An installed program reads the configuration of its own tree, found
    // from where it runs, as the install placed it.
    void theConfigurationIsThatOfTheProgramsOwnTree_data() {
        QTest::addColumn<QString>("programFolder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a package's /usr") << u"/usr/bin"_s << u"/etc/dozu32/modemlog.conf"_s;
        QTest::newRow("the prefix /usr/local") << u"/usr/local/bin"_s << u"/usr/local/etc/dozu32/modemlog.conf"_s;
        QTest::newRow("a scratch prefix") << u"/opt/dozu32/bin"_s << u"/opt/dozu32/etc/dozu32/modemlog.conf"_s;
        QTest::newRow("a package's /usr in its DESTDIR")
            << u"/tmp/stage/usr/bin"_s << u"/tmp/stage/etc/dozu32/modemlog.conf"_s;
        QTest::newRow("the build tree") << u"/home/me/dozu32/build"_s << QString::fromUtf8(kInstalledModemlogConf);
    }
    void theConfigurationIsThatOfTheProgramsOwnTree() {
        QFETCH(QString, programFolder);
        QFETCH(QString, expected);
        QCOMPARE(installedModemlogConf(programFolder), expected);
    }

    void aMissingConfigurationGivesTheDefaults() {
        const ModemlogConfigRead read = readModemlogConfig(dir.filePath(u"none.conf"_s));
        QVERIFY(!read.found);
        QVERIFY(read.problems.isEmpty());
        QCOMPARE(read.config.log, u"/var/log/dozu32/modemlog.txt"_s);
        QVERIFY(read.config.number.isEmpty());
    }

    // The writer says which line it skipped, and writes all the same.
    void aBadConfigurationLineIsNamedAndTheEventWritten() {
        writeConf(u"colour=blue\nlog="_s + log + u"\n"_s);
        const Run run = writer({u"cut"_s}, conf);
        QCOMPARE(run.status, 0);
        QVERIFY2(run.errors.contains(conf + u":1: unknown key \"colour\""_s), qPrintable(run.errors));
        QCOMPARE(fileLines(log).size(), 1);
    }

    // What stands at the log's path may have been put there by a user of the
    // folder: root must not be led to write anywhere else.
    void neverWritesThroughWhatWasPlanted_data() {
        QTest::addColumn<QString>("planted");
        QTest::newRow("a symlink to an existing file") << u"symlink"_s;
        QTest::newRow("a symlink to a file not made yet") << u"dangling"_s;
        QTest::newRow("a hard link to another file") << u"hardlink"_s;
        QTest::newRow("a FIFO, which must not block the hook") << u"fifo"_s;
        QTest::newRow("a folder") << u"folder"_s;
    }
    void neverWritesThroughWhatWasPlanted() {
        QFETCH(QString, planted);
        QVERIFY(QDir().mkpath(QFileInfo(log).absolutePath()));
        const QString target = dir.filePath(u"passwd"_s);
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
        for (const QStringList& event : {QStringList{u"dial"_s, u"0120"_s}, {u"connect"_s}, {u"cut"_s}}) {
            const Run run = writer(QStringList{u"--log"_s, log} + event, conf);
            QCOMPARE(run.status, 1);
            QVERIFY2(run.errors.contains(log), qPrintable(run.errors));
        }
        if (planted == u"dangling")
            QVERIFY(!QFileInfo::exists(target));
        else if (planted == u"symlink" || planted == u"hardlink")
            QCOMPARE(readBytes(target), original);
    }

    // The log is the system's: the folder the writer makes is root's alone,
    // the log 0644, whatever umask the hook was run with; a folder an
    // earlier version gave the group dip is narrowed to that.
    void theLogsFolderIsRootsAlone_data() {
        QTest::addColumn<bool>("earlier"); // the folder is there as an earlier version made it
        QTest::newRow("a folder the writer makes") << false;
        QTest::newRow("an earlier version's root:dip 2775 folder is narrowed") << true;
    }
    void theLogsFolderIsRootsAlone() {
        QFETCH(bool, earlier);
        if (::geteuid() != 0)
            QSKIP("needs root, as the hooks run");
        const struct group* dip = ::getgrnam("dip");
        if (earlier && !dip)
            QSKIP("no group dip on this system");
        // The scratch folder is reachable by nobody, as /var/log is.
        QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        const QString folder = QFileInfo(log).absolutePath();
        if (earlier) {
            QVERIFY(QDir().mkdir(folder));
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), 0, dip->gr_gid), 0);
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 02775), 0);
        }
        const mode_t old = ::umask(0);
        const Run run = writer({u"--log"_s, log, u"dial"_s, u"0120123456"_s}, conf);
        ::umask(old);
        QCOMPARE(run.status, 0);
        QCOMPARE(groupOf(folder), gid_t(0));
        QCOMPARE(modeOf(folder) & 07777, mode_t(0755));
        QCOMPARE(modeOf(log) & 07777, mode_t(0644));
        QCOMPARE(groupOf(log), gid_t(0));

        // Another user, of the group dip or not, reads the log and can
        // neither take it aside nor put anything there.
        const QString quoted = u'\'' + log + u'\'';
        for (bool dialling : {false, true}) {
            QCOMPARE(asUser(dialling, u"cat "_s + quoted + u" >/dev/null"_s), 0);
            QVERIFY(asUser(dialling, u"mv "_s + quoted + u" "_s + quoted + u".x 2>/dev/null"_s) != 0);
            QVERIFY(asUser(dialling, u"echo x >> "_s + quoted + u" 2>/dev/null"_s) != 0);
            QVERIFY(asUser(dialling, u"ln -s /etc/passwd '"_s + folder + u"/planted' 2>/dev/null"_s) != 0);
        }
        QCOMPARE(fileLines(log).size(), 2);
    }

    // Root writes only where nobody else can have changed what it writes to,
    // anywhere on the way from /: otherwise it says why, exits 1 and writes
    // nothing. A sticky folder (as /tmp) on the way is trusted for the
    // entries in it that are root's.
    void refusesWhatOthersMayChange_data() {
        QTest::addColumn<QString>("change"); // what is done to the scratch tree
        QTest::addColumn<bool>("written");
        QTest::newRow("the log's folder may be written by a group of other users") << u"folder 0775 users"_s << false;
        QTest::newRow("the log's folder may be written by root's group, with nobody else in it")
            << u"folder 0775"_s << true;
        QTest::newRow("the log's folder is another user's") << u"folder nobody"_s << false;
        QTest::newRow("the log's folder is sticky but written by all") << u"folder 1777"_s << false;
        QTest::newRow("the log is another user's") << u"log nobody"_s << false;
        QTest::newRow("the log may be written by all") << u"log 0666"_s << false;
        QTest::newRow("the log may be written by a group of other users") << u"log 0664 users"_s << false;
        QTest::newRow("a folder above may be written by all") << u"above 0777"_s << false;
        QTest::newRow("a sticky folder above holding root's folder") << u"above 1777"_s << true;
        QTest::newRow("a sticky folder above holding another user's folder") << u"above 1777 nobody"_s << false;
        QTest::newRow("a symlink of another user on the way") << u"link nobody"_s << false;
        QTest::newRow("a symlink of root's on the way") << u"link root"_s << true;
    }
    void refusesWhatOthersMayChange() {
        QFETCH(QString, change);
        QFETCH(bool, written);
        if (::geteuid() != 0)
            QSKIP("needs root: the tree is given to other users");
        const struct passwd* nobody = ::getpwnam("nobody");
        QVERIFY(nobody);
        const QString above = dir.filePath(u"above"_s);
        const QString folder = above + u"/log"_s;
        QString target = folder + u"/modemlog.txt"_s;
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeBytes(target, {}));
        const auto mode = [](const QString& path, mode_t m) { return ::chmod(QFile::encodeName(path), m) == 0; };
        const auto own = [&](const QString& path) {
            return ::lchown(QFile::encodeName(path), nobody->pw_uid, static_cast<gid_t>(-1)) == 0;
        };
        const QStringList parts = change.split(u' ');
        const QString where = parts[0] == u"folder" ? folder : parts[0] == u"log" ? target : above;
        if (parts[0] == u"link") {
            // The log is reached through a symlink in the scratch folder.
            const QString link = dir.filePath(u"via"_s);
            QVERIFY(QFile::link(folder, link));
            if (parts[1] == u"nobody")
                QVERIFY(own(link));
            target = link + u"/modemlog.txt"_s;
        } else if (parts[1] == u"nobody") {
            QVERIFY(own(where));
        } else {
            QVERIFY(mode(where, parts[1].toUInt(nullptr, 8)));
        }
        if (parts.value(2) == u"nobody")
            QVERIFY(own(folder));
        if (parts.value(2) == u"users") {
            const struct group* users = ::getgrnam("users");
            QVERIFY(users);
            QCOMPARE(::chown(QFile::encodeName(where), uid_t(-1), users->gr_gid), 0);
        }
        const Run run = writer({u"--log"_s, target, u"cut"_s}, conf);
        QCOMPARE(run.status, written ? 0 : 1);
        QCOMPARE(fileLines(target).size(), written ? 1 : 0);
        if (!written)
            QVERIFY2(run.errors.contains(u"nothing written"_s) || run.errors.contains(u"not written"_s),
                     qPrintable(run.errors));
    }

    // The configuration says where root writes: one that another user may
    // have changed is not used, and nothing is written.
    void aConfigurationOthersMayChangeIsNotUsed() {
        if (::geteuid() != 0)
            QSKIP("needs root: the configuration is given to another user");
        writeConf(u"log="_s + log + u"\n"_s);
        QVERIFY(::chmod(QFile::encodeName(conf), 0666) == 0);
        const Run run = writer({u"cut"_s}, conf);
        QCOMPARE(run.status, 1);
        QVERIFY2(run.errors.contains(conf + u" may be written by other users"_s), qPrintable(run.errors));
        QVERIFY(!QFileInfo::exists(log));
    }

    // up keeps the connection in a state file in the state folder and its
    // copy in the kept folder; down writes it whole, in one append, and
    // removes both.
    void upAndDownWriteTheConnectionWhole() {
        writeState();
        const Run up = writer({u"up"_s, u"--interface"_s, u"ppp0"_s, u"--bps"_s, u"115200"_s, u"0120123456"_s}, conf);
        QCOMPARE(up.status, 0);
        QCOMPARE(up.errors, QString());
        QVERIFY(!QFileInfo::exists(log));
        const QString state = dir.filePath(u"run/ppp0.state"_s);
        const QStringList lines = QString::fromUtf8(readBytes(state)).split(u'\n');
        QCOMPARE(lines.value(0), u"dozu32-modemlog connection 1"_s);
        const QStringList keys{u"interface"_s, u"number"_s,      u"bps"_s,    u"stamp"_s,
                               u"started"_s,   u"boottime_ns"_s, u"boot_id"_s};
        for (qsizetype i = 0; i < keys.size(); ++i)
            QVERIFY2(lines.value(i + 1).startsWith(keys[i] + u'='), qPrintable(lines.value(i + 1)));
        QCOMPARE(lines[1], u"interface=ppp0"_s);
        QCOMPARE(lines[2], u"number=0120123456"_s);
        QCOMPARE(lines[3], u"bps=115200"_s);
        QVERIFY(QDateTime::fromString(lines[5].mid(8), Qt::ISODateWithMs).isValid());
        QCOMPARE(lines[7].mid(8), QString::fromLatin1(readBytes(u"/proc/sys/kernel/random/boot_id"_s)).trimmed());
        QCOMPARE(modeOf(state) & 07777, mode_t(0644));
        QCOMPARE(modeOf(dir.filePath(u"run"_s)) & 07777, mode_t(0755));
        QCOMPARE(modeOf(dir.filePath(u"keep"_s)) & 07777, mode_t(0700));
        QCOMPARE(readBytes(dir.filePath(u"keep/ppp0.state"_s)), readBytes(state));

        QTest::qWait(1100);
        const Run down = writer({u"down"_s, u"--interface"_s, u"ppp0"_s}, conf);
        QCOMPARE(down.status, 0);
        QCOMPARE(down.errors, QString());
        const ScanResult scan = scanlog(log);
        QCOMPARE(scan.records.size(), 1);
        QCOMPARE(scan.records[0].number, u"0120123456"_s);
        QVERIFY(fileLines(log).value(2).contains(u"115200 bps"_s));
        QVERIFY(!QFileInfo::exists(state));
        QVERIFY(!QFileInfo::exists(dir.filePath(u"keep/ppp0.state"_s)));

        // A second down finds nothing open: said, nothing written, no failure.
        const Run again = writer({u"down"_s, u"--interface"_s, u"ppp0"_s}, conf);
        QCOMPARE(again.status, 0);
        QVERIFY2(again.errors.contains(u"no connection of ppp0 is open"_s), qPrintable(again.errors));
        QCOMPARE(fileLines(log).size(), 4);
    }

    // A current NetworkManager mobile-broadband profile names no number:
    // said at the first connection of each profile in a boot, not at every
    // one, and the connections are written all the same.
    void aProfileWithoutANumberIsSaidOnceABoot() {
        writeState();
        const QString modem = dir.filePath(u"Modem.nmconnection"_s);
        const QString other = dir.filePath(u"Other.nmconnection"_s);
        for (const QString& k : {modem, other})
            QVERIFY(writeBytes(k, "[connection]\ntype=gsm\n[gsm]\napn=internet\n"));
        const auto connect = [&](const QString& keyfile) {
            const QStringList link{u"--interface"_s, u"ppp0"_s, u"--tty"_s, u"/dev/ttyUSB0"_s, u"--keyfile"_s, keyfile};
            const Run up = writer(QStringList{u"up"_s} + link, conf);
            const Run down = writer(QStringList{u"down"_s} + link, conf);
            return up.status == 0 && down.status == 0 && down.errors.isEmpty() ? up.errors : u"failed"_s;
        };
        const QString said = u"names no number, nor does number="_s;
        QVERIFY(connect(modem).contains(said));
        QCOMPARE(connect(modem), QString());
        QCOMPARE(connect(modem), QString());
        QVERIFY2(connect(other).contains(other), "another profile is said once too");
        // A mark of another boot (a state folder that is no tmpfs) says it again.
        const QStringList marks = QDir(dir.filePath(u"run"_s)).entryList({u"*.told"_s}, QDir::Files | QDir::Hidden);
        QCOMPARE(marks.size(), 2);
        for (const QString& m : marks)
            QVERIFY(writeBytes(dir.filePath(u"run/"_s) + m, "an-earlier-boot"));
        QVERIFY(connect(modem).contains(said));
        const ScanResult scan = scanlog(log);
        QCOMPARE(scan.records.size(), 5);
    }

    // The log's disk fills up (a small tmpfs in a mount namespace of its
    // own): the down cannot write, its part-written lines are cut back, its
    // end is kept in the state file (the live view takes the link as down at
    // once), and once there is room the next up of any link writes it with
    // its real duration, every event on a line of its own.
    void aDownThatCannotWriteKeepsItsTime() {
        if (::geteuid() != 0 || QStandardPaths::findExecutable(u"unshare"_s).isEmpty())
            QSKIP("needs root and unshare to mount a small disk of its own");
        writeState();
        const QString folder = QFileInfo(log).absolutePath();
        QVERIFY(QDir().mkpath(folder));
        // Earlier connections fill most of the log's first page.
        QByteArray seed;
        const QDateTime earlier(QDate(1997, 4, 1), QTime(10, 0));
        while (seed.size() < 3900)
            seed += eventBytes(eventLines(earlier, ModemEvent::Dial, u"0120123456"_s) +
                               eventLines(earlier, ModemEvent::Connect, {}, u"115200"_s) +
                               eventLines(earlier.addSecs(60), ModemEvent::Cut));
        const QString seedFile = dir.filePath(u"seed"_s);
        QVERIFY(writeBytes(seedFile, seed));
        QElapsedTimer elapsed;
        elapsed.start();
        QCOMPARE(writer({u"up"_s, u"--interface"_s, u"ppp0"_s, u"0299999999"_s}, conf).status, 0);
        QTest::qWait(2100);
        const QString out = dir.filePath(u"out"_s);
        QVERIFY(QDir().mkpath(out));
        const QString script = u"set -u\n"
                               u"mount -t tmpfs -o size=16k,mode=0755 dozu32-full \"$1\" || exit 9\n"
                               u"cp \"$2\" \"$1/modemlog.txt\"\n"
                               u"dd if=/dev/zero of=\"$1/filler\" bs=4096 count=16 2>/dev/null\n"
                               u"\"$3\" down --interface ppp0 2>\"$4/down.errors\"\n"
                               u"echo $? >\"$4/down.status\"\n"
                               u"cp \"$1/modemlog.txt\" \"$4/after-down\"\n"
                               u"cp \"$5/ppp0.state\" \"$4/state-after-down\"\n"
                               u"rm \"$1/filler\"\n"
                               u"\"$3\" up --interface ppp1 0120123456 2>\"$4/up.errors\"\n"
                               u"cp \"$1/modemlog.txt\" \"$4/after-up\"\n"_s;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromUtf8(kModemlogConfVariable), conf);
        p.setProcessEnvironment(env);
        p.start(u"unshare"_s, {u"-m"_s, u"--propagation"_s, u"private"_s, u"sh"_s, u"-c"_s, script, u"sh"_s, folder,
                               seedFile, QString::fromUtf8(DOZU_MODEMLOG_BINARY), out, dir.filePath(u"run"_s)});
        QVERIFY(p.waitForFinished(60000));
        if (p.exitCode() == 9)
            QSKIP("no tmpfs can be mounted here");
        const qint64 upperMs = elapsed.elapsed();
        QCOMPARE(readBytes(out + u"/down.status"_s).trimmed(), QByteArray("1"));
        const QString downSaid = QString::fromLocal8Bit(readBytes(out + u"/down.errors"_s));
        QVERIFY2(downSaid.contains(u"its end is kept"_s), qPrintable(downSaid));
        // Cut back to what was there.
        QCOMPARE(readBytes(out + u"/after-down"_s), seed);
        // Over, for the live view, as soon as the down came.
        QString why;
        const std::optional<ConnectionState> kept = parseState(readBytes(out + u"/state-after-down"_s), u"ppp0", why);
        QVERIFY2(kept, qPrintable(why));
        QVERIFY(kept->endedNs >= kept->boottimeNs + 2000000000);
        QVERIFY(!isOpenNow(*kept, currentBootId(), bootClockNs()));

        const QString upSaid = QString::fromLocal8Bit(readBytes(out + u"/up.errors"_s));
        QVERIFY2(upSaid.contains(u"went down while the log could not take it"_s), qPrintable(upSaid));
        QVERIFY(!upSaid.contains(u"never seen"_s));
        const QByteArray after = readBytes(out + u"/after-up"_s);
        QVERIFY(after.startsWith(seed));
        const QByteArray added = after.mid(seed.size());
        const QString logCopy = dir.filePath(u"added.txt"_s);
        QVERIFY(writeBytes(logCopy, added));
        const ScanResult scan = scanlog(logCopy);
        QCOMPARE(scan.records.size(), 1);
        QCOMPARE(scan.records[0].number, u"0299999999"_s);
        const QString format = u"MM-dd-yyyy HH:mm:ss"_s;
        const qint64 seconds = QDateTime::fromString(scan.records[0].connectStamp, format)
                                   .secsTo(QDateTime::fromString(scan.records[0].disconnectStamp, format));
        QVERIFY2(seconds >= 2 && seconds <= upperMs / 1000 + 1, qPrintable(QString::number(seconds)));
        // Every line is one event: each begins with its stamp.
        for (const QByteArray& line : added.split('\n'))
            QVERIFY2(line.isEmpty() || QDateTime::fromString(QString::fromLatin1(line.left(19)), format).isValid(),
                     line.constData());
        QVERIFY(!QFileInfo::exists(dir.filePath(u"run/ppp0.state"_s)));
        QVERIFY(!QFileInfo::exists(dir.filePath(u"keep/ppp0.state"_s)));
    }

    // A log whose last line a crash left without its end: the next event
    // starts on a line of its own.
    void anEventAfterATornLineStartsALineOfItsOwn() {
        QVERIFY(QDir().mkpath(QFileInfo(log).absolutePath()));
        QVERIFY(writeBytes(log, "04-01-1997 10:00:00.00 - 受信 : AT"));
        QCOMPARE(writer({u"--log"_s, log, u"cut"_s}, conf).status, 0);
        const QList<QByteArray> lines = readBytes(log).split('\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QByteArray("04-01-1997 10:00:00.00 - 受信 : AT\r"));
        QVERIFY(lines[1].endsWith(encodeCp932(modemline::kCutting.toString()) + '\r'));
        QVERIFY(QDateTime::fromString(QString::fromLatin1(lines[1].left(19)), u"MM-dd-yyyy HH:mm:ss"_s).isValid());
        QCOMPARE(lines[2], QByteArray());
    }

    // A state file another user may have changed (its group holds other
    // users) could make root write a made-up connection: it is not used.
    void aStateFileOthersMayChangeIsNotUsed() {
        if (::geteuid() != 0)
            QSKIP("needs root: the state file is given to a group of users");
        writeState();
        QCOMPARE(writer({u"up"_s, u"--interface"_s, u"ppp0"_s, u"0120123456"_s}, conf).status, 0);
        const QByteArray state = QFile::encodeName(dir.filePath(u"run/ppp0.state"_s));
        const struct group* users = ::getgrnam("users");
        QVERIFY(users);
        QCOMPARE(::chown(state.constData(), 0, users->gr_gid), 0);
        QCOMPARE(::chmod(state.constData(), 0664), 0);
        const Run down = writer({u"down"_s, u"--interface"_s, u"ppp0"_s}, conf);
        QCOMPARE(down.status, 1);
        QVERIFY2(down.errors.contains(u"may be written by other users"_s), qPrintable(down.errors));
        QVERIFY(!QFileInfo::exists(log));
    }

    // A reboot between up and down: the state's boot clock is another
    // boot's, so no time on this boot's clock says how long it lasted. The
    // down writes it as one left open by an earlier boot, never timed across
    // the two boots.
    void aDownAfterARebootIsNotTimedAcrossTheBoots() {
        writeState();
        QCOMPARE(writer({u"up"_s, u"--interface"_s, u"ppp0"_s, u"0120123456"_s}, conf).status, 0);
        for (const QString& folder : {u"run"_s, u"keep"_s}) {
            const QString state = dir.filePath(folder + u"/ppp0.state"_s);
            QByteArray text = readBytes(state);
            const qsizetype at = text.indexOf("boot_id=");
            QVERIFY(at > 0);
            text.truncate(at);
            text += "boot_id=00000000-0000-4000-8000-000000000000\n";
            // Early in that boot: this boot's clock is far past it.
            text.replace(text.indexOf("boottime_ns="),
                         text.indexOf('\n', text.indexOf("boottime_ns=")) - text.indexOf("boottime_ns="),
                         "boottime_ns=1000000000");
            QVERIFY(writeBytes(state, text));
        }
        const Run down = writer({u"down"_s, u"--interface"_s, u"ppp0"_s}, conf);
        QCOMPARE(down.status, 0);
        QVERIFY2(down.errors.contains(u"left open by an earlier boot"_s), qPrintable(down.errors));
        const ScanResult scan = scanlog(log);
        QCOMPARE(scan.records.size(), 1);
        if (down.errors.contains(u"the journal keeps nothing"_s))
            QCOMPARE(scan.records[0].disconnectStamp, scan.records[0].connectStamp);
        QVERIFY(!QFileInfo::exists(dir.filePath(u"run/ppp0.state"_s)));
    }

    // The duration is the time the connection was up, whatever the wall
    // clock did in between: the cut is stamped as the start plus the time
    // elapsed on CLOCK_BOOTTIME. The wall clock is set by faketime, the boot
    // clock left as it runs.
    void aClockStepOrZoneChangeNeverChangesTheDuration_data() {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<qint64>("upAt"); // wall clock at up and down, seconds since the epoch
        QTest::addColumn<qint64>("downAt");
        QTest::addColumn<bool>("byHand"); // dial, connect and cut instead of up and down
        for (const bool byHand : {false, true}) {
            const QString how = byHand ? u"by hand: "_s : u"the hooks: "_s;
            const auto name = [&](const char* what) { return (how + QString::fromUtf8(what)).toUtf8(); };
            QTest::newRow(name("NTP steps the clock back a minute").constData())
                << u"Asia/Tokyo"_s << qint64(1713168000) << qint64(1713167940) << byHand;
            QTest::newRow(name("NTP steps the clock an hour ahead").constData())
                << u"Asia/Tokyo"_s << qint64(1713168000) << qint64(1713171600) << byHand;
            QTest::newRow(name("summer time begins in Berlin: 01:59:50 to 03:00:00").constData())
                << u"Europe/Berlin"_s << qint64(1711846790) << qint64(1711846800) << byHand;
            QTest::newRow(name("summer time ends in Berlin: 02:59:50 to 02:00:00").constData())
                << u"Europe/Berlin"_s << qint64(1729990790) << qint64(1729990800) << byHand;
        }
    }
    void aClockStepOrZoneChangeNeverChangesTheDuration() {
        QFETCH(QString, zone);
        QFETCH(qint64, upAt);
        QFETCH(qint64, downAt);
        QFETCH(bool, byHand);
        if (QStandardPaths::findExecutable(u"faketime"_s).isEmpty())
            QSKIP("needs faketime (package faketime)");
        writeState();
        const auto at = [&](qint64 when, const QStringList& args) {
            return writer(QStringList{u'@' + QString::number(when), QString::fromUtf8(DOZU_MODEMLOG_BINARY)} + args,
                          conf, {{u"TZ"_s, zone}, {u"FAKETIME_DONT_FAKE_MONOTONIC"_s, u"1"_s}}, u"faketime"_s);
        };
        QElapsedTimer elapsed;
        elapsed.start();
        if (byHand) {
            QCOMPARE(at(upAt, {u"--log"_s, log, u"dial"_s, u"0120123456"_s}).status, 0);
            QCOMPARE(at(upAt, {u"--log"_s, log, u"connect"_s, u"115200"_s}).status, 0);
        } else {
            QCOMPARE(at(upAt, {u"up"_s, u"--interface"_s, u"ppp0"_s, u"0120123456"_s}).status, 0);
        }
        QTest::qWait(1200);
        if (byHand) {
            const Run cut = at(downAt, {u"--log"_s, log, u"cut"_s});
            QCOMPARE(cut.status, 0);
            QCOMPARE(cut.errors, QString());
            // The connect's start is gone with its cut.
            QCOMPARE(QDir(QFileInfo(log).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                     QStringList{u"modemlog.txt"_s});
        } else {
            QCOMPARE(at(downAt, {u"down"_s, u"--interface"_s, u"ppp0"_s}).status, 0);
        }
        const qint64 upperMs = elapsed.elapsed();
        const ScanResult scan = scanlog(log);
        QCOMPARE(scan.records.size(), 1);
        const QString format = u"MM-dd-yyyy HH:mm:ss"_s;
        const QDateTime connect = QDateTime::fromString(scan.records[0].connectStamp, format);
        const QDateTime cut = QDateTime::fromString(scan.records[0].disconnectStamp, format);
        // The stamp of the start is the local time in the zone at up; the
        // faked clock runs on from `upAt` while the writer starts, which a
        // sanitized build takes seconds to do.
        QTimeZone tz(zone.toUtf8());
        QStringList startStamps;
        for (qint64 late = 0; late < 8; ++late)
            startStamps << QDateTime::fromSecsSinceEpoch(upAt + late, tz).toString(format);
        QVERIFY2(startStamps.contains(scan.records[0].connectStamp), qPrintable(scan.records[0].connectStamp));
        const qint64 seconds =
            QDateTime(connect.date(), connect.time(), Qt::UTC).secsTo(QDateTime(cut.date(), cut.time(), Qt::UTC));
        QVERIFY2(seconds >= 1 && seconds <= upperMs / 1000 + 1, qPrintable(QString::number(seconds)));
    }
};

QTEST_GUILESS_MAIN(TestModemlogWriter)
#include "test_modemlogwriter.moc"
