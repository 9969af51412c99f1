// The pppd and NetworkManager hooks, run as pppd and NetworkManager run them
// (their arguments, an environment cleared but for the variables they set),
// followed by the program's report, which must count the connection once,
// with its number; the links they leave alone; the writer they refuse to run
// as root; and the install that puts them in place.

#include "fakeservices.h"
#include "history/modemlog.h"
#include "history_support.h"
#include "programhome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kHooks = QString::fromUtf8(DOZU_HOOKS_DIR);
const QString kDebianIpUp = u"/etc/ppp/ip-up"_s;
const QString kDebianIpDown = u"/etc/ppp/ip-down"_s;

// What a user who is not root can check: the install, the report, and a hook
// refusing the user's own writer.
const QList<QByteArray> kRunWithoutRoot{"theInstallStaysInsideItsPrefix", "theReportNamesTheHooksLogWhenNoneIsSet",
                                        "aHookRunsOnlyAWriterNobodyElseCanChange"};

struct Run {
    int status = -1;
    QString errors;
};

// `command` under `env -i` with only `variables`, as pppd and NetworkManager
// start their scripts.
Run cleared(const QStringList& variables, const QStringList& command) {
    // The sanitizers' settings of a sanitized build reach the writer too.
    QStringList passed = variables;
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (qEnvironmentVariableIsSet(name))
            passed << QString::fromLatin1(name) + u'=' + qEnvironmentVariable(name);
    QProcess p;
    p.start(u"/usr/bin/env"_s, QStringList{u"-i"_s} + passed + command);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
}

// The seconds of a stamp MM-DD-YYYY HH:MM:SS.
QDateTime stampTime(const QString& stamp) {
    return QDateTime::fromString(stamp, u"MM-dd-yyyy HH:mm:ss"_s);
}

} // namespace

class TestHooks : public QObject {
    Q_OBJECT
    QTemporaryDir scratch;
    QString root;
    std::unique_ptr<ProgramHome> home; // the program's, fresh for each test
    QString conf;
    QString log;

    QString path(const QString& name) const { return root + u'/' + name; }

    // The hooks run the writer only when its path is root's up to /; the
    // build tree need not be, so they call a copy in the scratch folder.
    QString writerCopy() const { return path(u"bin/dozu32-modemlog"_s); }
    bool installHook(const QString& hook, const QString& at) {
        QByteArray text = readBytes(kHooks + u'/' + hook);
        const qsizetype begin = text.indexOf("\nwriter=") + 8;
        const qsizetype end = text.indexOf('\n', begin);
        if (begin < 8 || end < 0)
            return false;
        text.replace(begin, end - begin, QFile::encodeName(writerCopy()));
        return writeBytes(at, text) && QFile::setPermissions(at, QFile::permissions(kHooks + u'/' + hook));
    }

    // Debian's /etc/ppp/ip-up or ip-down, running the scripts of this
    // scratch folder's ip-up.d or ip-down.d instead of the system's, with the
    // build's pppd hook in it.
    QString debianScript(const QString& system, const QString& name) {
        QByteArray text = readBytes(system);
        const QByteArray dir = QFile::encodeName(path(u"ppp"_s));
        text.replace("/etc/ppp/", dir + '/');
        text.replace("/var/log/ppp-ipupdown.log", dir + "/ipupdown.log");
        text.replace("/var/run/ppp-quick", dir + "/quick");
        const QString script = path(u"ppp/"_s + name);
        return writeBytes(script, text) ? script : QString();
    }

    void writeConf(const QString& number) {
        QVERIFY(writeBytes(conf, (u"log="_s + log + u"\nnumber="_s + number + u"\nstate="_s + path(u"run"_s) +
                                  u"\nkeep="_s + path(u"keep"_s) + u"\n"_s)
                                     .toUtf8()));
    }

    // pppd's variables for its scripts, with the scratch configuration and peers.
    // pppd's link: its interface, its tty (empty for none) and its ipparam,
    // the user who ran pppd and pppd's process.
    struct Link {
        QString interface;
        QString tty;
        QString ipparam;
        QString origUid = u"1000"_s;
        qint64 pppdPid = ::getpid();
    };
    QStringList pppdVariables(const QString& callFile, bool down, const Link& link) const {
        QStringList v{u"IFNAME="_s + link.interface,
                      u"DEVICE="_s + link.tty,
                      u"SPEED=115200"_s,
                      u"IPLOCAL=192.0.2.2"_s,
                      u"IPREMOTE=192.0.2.1"_s,
                      u"ORIG_UID="_s + link.origUid,
                      u"PPPLOGNAME=user"_s,
                      u"PPPD_PID="_s + QString::number(link.pppdPid),
                      u"DOZU32_MODEMLOG_CONF="_s + conf,
                      u"DOZU32_PPP_PEERS="_s + path(u"peers"_s)};
        if (!callFile.isEmpty())
            v << u"CALL_FILE="_s + callFile;
        if (down)
            v << u"CONNECT_TIME=2"_s << u"BYTES_SENT=1200"_s << u"BYTES_RCVD=34000"_s;
        return v;
    }
    static Link modem(const QString& interface = u"ppp0"_s, const QString& tty = u"/dev/ttyS0"_s) {
        return {interface, tty, {}};
    }
    Run pppd(bool down, const QString& callFile) { return pppd(down, callFile, modem()); }
    Run pppd(bool down, const QString& callFile, const Link& link) {
        const QString script = path(down ? u"ppp/ip-down"_s : u"ppp/ip-up"_s);
        return cleared(pppdVariables(callFile, down, link),
                       {u"/bin/sh"_s, script, link.interface, link.tty, u"115200"_s, u"192.0.2.2"_s, u"192.0.2.1"_s,
                        link.ipparam});
    }

    // The dispatcher's arguments and variables for an action of the connection in `keyfile`.
    Run networkManager(const QString& action, const QString& keyfile) {
        const QStringList v{u"NM_DISPATCHER_ACTION="_s + action,
                            u"CONNECTION_ID=Dial-up"_s,
                            u"CONNECTION_UUID=8d7c5a2e-0f4b-4c8e-9a57-3f1b2c4d5e6f"_s,
                            u"CONNECTION_DBUS_PATH=/org/freedesktop/NetworkManager/Settings/3"_s,
                            u"CONNECTION_FILENAME="_s + keyfile,
                            u"DEVICE_IFACE=ttyUSB0"_s,
                            u"DEVICE_IP_IFACE=ppp0"_s,
                            u"DOZU32_MODEMLOG_CONF="_s + conf};
        return cleared(v, {u"/bin/sh"_s, path(u"50-dozu32"_s), u"ppp0"_s, action});
    }

    QString keyfile(const QByteArray& text) {
        const QString file = path(u"Dial-up.nmconnection"_s);
        return writeBytes(file, text) ? file : QString();
    }

    struct Report {
        int status = -1;
        QJsonObject json;
        QStringList history;
    };
    // The program's report on a scratch home whose modem log is `modem` and
    // whose msn number is `number`, on the day of the log's connection.
    // The settings are those of an earlier version, as on a first start.
    Report report(const QString& modem, const QString& number, const QString& today) {
        if (!home->writeSettings({.modem = modem, .telno = numberField(number), .thisVersion = false}))
            return {};
        const ProgramRun run = home->run({u"--json"_s, u"--today"_s, today},
                                         {.set = {{u"DOZU32_MODEMLOG_CONF"_s, conf}}, .timeoutMs = 30000});
        if (!run.finished || run.status < 0)
            return {};
        return {run.status, QJsonDocument::fromJson(run.output).object(), fileLines(home->history())};
    }

    // The log holds one connection: the report counts it once, with its
    // number and the seconds between its stamps, and a second report adds
    // nothing.
    void verifyCountedOnce(const QString& number) {
        const ScanResult scan = scanlog(log);
        QCOMPARE(scan.records.size(), 1);
        QCOMPARE(scan.records[0].number, number);
        const QString connectStamp = scan.records[0].connectStamp;
        const qint64 seconds = stampTime(connectStamp).secsTo(stampTime(scan.records[0].disconnectStamp));
        QVERIFY(seconds >= 1);
        const QString today = stampTime(connectStamp).date().toString(Qt::ISODate);
        for (int i = 0; i < 2; ++i) {
            const Report r = report(log, number, today);
            QCOMPARE(r.status, 0);
            QCOMPARE(r.history.size(), 1);
            QVERIFY2(r.history[0].startsWith(numberField(number)), qPrintable(r.history[0]));
            QCOMPARE(r.json[u"total_seconds"_s].toInteger(), seconds);
        }
    }

private slots:
    void init() {
        QVERIFY(scratch.isValid());
        root = scratch.path();
        QDir(root).removeRecursively();
        for (const QString& d : {u"ppp/ip-up.d"_s, u"ppp/ip-down.d"_s, u"peers"_s})
            QVERIFY(QDir().mkpath(path(d)));
        conf = path(u"modemlog.conf"_s);
        log = path(u"log/modemlog.txt"_s);
        home = std::make_unique<ProgramHome>();
        // The hooks run a writer only when it and every folder above it are
        // root's, as pppd and NetworkManager run them; a user's copy of the
        // writer is refused, and that refusal is all a user can check.
        if (::geteuid() != 0 && !kRunWithoutRoot.contains(QByteArray(QTest::currentTestFunction())))
            QSKIP("needs root: the hooks run only a writer that is root's up to /, as pppd and NetworkManager "
                  "run them");
        if (!QFile::exists(kDebianIpUp) || !QFile::exists(kDebianIpDown))
            QSKIP("needs Debian's /etc/ppp/ip-up and ip-down (package ppp)");
        QVERIFY(!debianScript(kDebianIpUp, u"ip-up"_s).isEmpty());
        QVERIFY(!debianScript(kDebianIpDown, u"ip-down"_s).isEmpty());
        QVERIFY(QDir().mkpath(path(u"bin"_s)));
        QVERIFY(QFile::copy(QString::fromUtf8(DOZU_MODEMLOG_BINARY), writerCopy()));
        for (const QString& d : {u"ppp/ip-up.d/dozu32"_s, u"ppp/ip-down.d/dozu32"_s})
            QVERIFY(installHook(u"ppp-hook"_s, path(d)));
        QVERIFY(installHook(u"nm-dispatcher"_s, path(u"50-dozu32"_s)));
        // A chat script as Debian's pap, and the peer that runs it with the number.
        QVERIFY(writeBytes(path(u"chatscript"_s), "ABORT BUSY\n\"\" ATZ\nOK ATDT\\T\nCONNECT \"\"\n"));
        const QByteArray peer = "/dev/ttyS0\n115200\nconnect \"/usr/sbin/chat -v -f " +
                                QFile::encodeName(path(u"chatscript"_s)) + " -T 0120123456\"\nnoauth\n";
        QVERIFY(writeBytes(path(u"peers/provider"_s), peer));
        QVERIFY(QDir().mkpath(path(u"peers/isp"_s)));
        QVERIFY(writeBytes(path(u"peers/isp/msn"_s), peer));
        // The same in a folder and a peer with Japanese (UTF-8) names.
        QVERIFY(QDir().mkpath(path(u"チャット"_s)));
        QVERIFY(writeBytes(path(u"チャット/接続"_s), readBytes(path(u"chatscript"_s))));
        QVERIFY(writeBytes(path(u"peers/isp/プロバイダ"_s),
                           QByteArray(peer).replace(QFile::encodeName(path(u"chatscript"_s)),
                                                    QFile::encodeName(path(u"チャット/接続"_s)))));
    }

    void pppdConnections_data() {
        QTest::addColumn<QString>("callFile");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("said"); // on standard error
        QTest::addColumn<bool>("saidAtDown");
        QTest::newRow("the number of the peer's chat script") << u"provider"_s << u"0120123456"_s << QString() << false;
        QTest::newRow("pppd called without a peer: the configured number")
            << QString() << u"0570000123"_s << QString() << false;
        QTest::newRow("a peer that is not there: the configured number, and why")
            << u"nosuchpeer"_s << u"0570000123"_s << u"cannot read pppd's peer file"_s << false;
        QTest::newRow("a peer in a subfolder of the peers folder (pppd call isp/msn)")
            << u"isp/msn"_s << u"0120123456"_s << QString() << false;
        QTest::newRow("a peer and a chat script with Japanese names, under pppd's C locale")
            << u"isp/プロバイダ"_s << u"0120123456"_s << QString() << false;
        QTest::newRow("a CALL_FILE that leaves the peers folder is not read")
            << u"isp/../../chatscript"_s << u"0570000123"_s << u"names no peer of pppd"_s << true;
    }
    void pppdConnections() {
        QFETCH(QString, callFile);
        QFETCH(QString, number);
        QFETCH(QString, said);
        QFETCH(bool, saidAtDown);
        writeConf(u"0570000123"_s);
        const Run up = pppd(false, callFile);
        QCOMPARE(up.status, 0);
        if (said.isEmpty())
            QCOMPARE(up.errors, QString());
        else
            QVERIFY2(up.errors.contains(said), qPrintable(up.errors));
        QTest::qWait(1100);
        const Run down = pppd(true, callFile);
        QCOMPARE(down.status, 0);
        QCOMPARE(down.errors.isEmpty(), !saidAtDown);
        QVERIFY2(!saidAtDown || down.errors.contains(said), qPrintable(down.errors));
        QCOMPARE(fileLines(log).size(), 4);
        QVERIFY(fileLines(log)[1].endsWith(u"ATDT"_s + number + u"<cr>"_s));
        QVERIFY(fileLines(log)[2].contains(u"115200 bps"_s));
        verifyCountedOnce(number);
    }

    void networkManagerConnections_data() {
        QTest::addColumn<QByteArray>("keyfile");
        QTest::addColumn<QString>("number");
        QTest::newRow("mobile broadband with its number")
            << QByteArray("[connection]\nid=Dial-up\ntype=gsm\n\n[gsm]\napn=internet\nnumber=*99***1#\n")
            << u"*99***1#"_s;
        QTest::newRow("a modem without a number in the connection: the configured one")
            << QByteArray("[connection]\nid=Dial-up\ntype=gsm\n\n[gsm]\napn=internet\n") << u"0570000123"_s;
        QTest::newRow("Bluetooth dial-up") << QByteArray("[connection]\ntype=bluetooth\n[bluetooth]\ntype=dun\n"
                                                         "[gsm]\nnumber=0120123456\n")
                                           << u"0120123456"_s;
        QTest::newRow("cdma") << QByteArray("[connection]\ntype=cdma\n[cdma]\nnumber=#777\n") << u"#777"_s;
    }
    void networkManagerConnections() {
        QFETCH(QByteArray, keyfile);
        QFETCH(QString, number);
        writeConf(u"0570000123"_s);
        const QString file = this->keyfile(keyfile);
        const Run up = networkManager(u"up"_s, file);
        QCOMPARE(up.status, 0);
        QCOMPARE(up.errors, QString());
        QTest::qWait(1100);
        const Run down = networkManager(u"down"_s, file);
        QCOMPARE(down.status, 0);
        QCOMPARE(down.errors, QString());
        QCOMPARE(fileLines(log).size(), 4);
        verifyCountedOnce(number);
    }

    // Connections that are not billed by time, at their up and their down,
    // and actions that are no connection's beginning or end, write nothing
    // and say nothing.
    void networkManagerLeavesOthersAlone_data() {
        QTest::addColumn<QByteArray>("keyfile");
        QTest::addColumn<QString>("action");
        const QByteArray gsm("[connection]\ntype=gsm\n[gsm]\nnumber=*99#\n");
        QTest::newRow("ethernet") << QByteArray("[connection]\ntype=ethernet\n") << u"up"_s;
        QTest::newRow("Wi-Fi") << QByteArray("[connection]\ntype=wifi\n[wifi]\nssid=home\n") << u"up"_s;
        QTest::newRow("Bluetooth networking, not dial-up")
            << QByteArray("[connection]\ntype=bluetooth\n[bluetooth]\ntype=panu\n") << u"up"_s;
        QTest::newRow("a modem's DHCP change") << gsm << u"dhcp4-change"_s;
        QTest::newRow("a modem's pre-down") << gsm << u"pre-down"_s;
        QTest::newRow("a connectivity change") << gsm << u"connectivity-change"_s;
    }
    void networkManagerLeavesOthersAlone() {
        QFETCH(QByteArray, keyfile);
        QFETCH(QString, action);
        writeConf(u"0570000123"_s);
        const QString file = this->keyfile(keyfile);
        const QStringList actions = action == u"up" ? QStringList{action, u"down"_s} : QStringList{action};
        for (const QString& a : actions) {
            const Run run = networkManager(a, file);
            QCOMPARE(run.status, 0);
            QCOMPARE(run.errors, QString());
        }
        QVERIFY(!QFileInfo::exists(QFileInfo(log).absolutePath()));
        QVERIFY(!QFileInfo::exists(path(u"run"_s)));
    }

    // A keyfile that cannot be read at the up tells nothing, so nothing is
    // recorded, and said; one gone by the down (the connection deleted while
    // it was up) does not lose the connection recorded at the up.
    void aKeyfileThatCannotBeRead() {
        writeConf(u"0570000123"_s);
        const Run unreadable = networkManager(u"up"_s, path(u"Gone.nmconnection"_s));
        QCOMPARE(unreadable.status, 0);
        QVERIFY2(unreadable.errors.contains(u"cannot read the connection's keyfile "_s + path(u"Gone.nmconnection"_s) +
                                            u": nothing written"_s),
                 qPrintable(unreadable.errors));
        QVERIFY(QDir(path(u"run"_s)).entryList(QDir::Files).isEmpty());

        const QString file = keyfile("[connection]\ntype=gsm\n[gsm]\nnumber=0120123456\n");
        QCOMPARE(networkManager(u"up"_s, file).errors, QString());
        QVERIFY(QFile::remove(file));
        QTest::qWait(1100);
        const Run down = networkManager(u"down"_s, file);
        QCOMPARE(down.status, 0);
        QCOMPARE(down.errors, QString());
        QCOMPARE(fileLines(log).size(), 4);
        verifyCountedOnce(u"0120123456"_s);
    }

    // A process named `parent` (a copy of sh) with one child: the child
    // stands for pppd, the parent for whoever ran it. Its pid, or 0.
    qint64 pppdUnder(const QString& parent, QProcess& p) {
        const QString program = path(parent);
        if (!QFile::exists(program) && !QFile::copy(u"/bin/sh"_s, program))
            return 0;
        p.start(program, {u"-c"_s, u"sleep 600 & echo $!; wait"_s});
        if (!p.waitForStarted() || !p.waitForReadyRead(10000))
            return 0;
        return p.readLine().trimmed().toLongLong();
    }

    // Who ran pppd decides which hook records its connection, never its
    // ipparam: NetworkManager's own pppd (run by root, NetworkManager its
    // parent) is left to the dispatcher hook, so the connection is in the
    // log once; every other pppd is recorded by pppd's hook, whatever it
    // passes as ipparam.
    void whoRanPppdDecides_data() {
        QTest::addColumn<QString>("parent"); // the name of pppd's parent
        QTest::addColumn<QString>("origUid");
        QTest::addColumn<QString>("ipparam");
        QTest::addColumn<bool>("byPppdHook");
        QTest::newRow("NetworkManager's pppd, its PPP object as ipparam")
            << u"NetworkManager"_s << u"0"_s << u"/org/freedesktop/NetworkManager/PPP/3"_s << false;
        QTest::newRow("NetworkManager's pppd for a VPN service")
            << u"NetworkManager"_s << u"0"_s << u"nm-l2tp-service-8d7c5a2e"_s << false;
        QTest::newRow("a user's pppd with NetworkManager's ipparam")
            << u"pon"_s << u"1000"_s << u"/org/freedesktop/NetworkManager/PPP/3"_s << true;
        QTest::newRow("a user's pppd under a program the user named NetworkManager")
            << u"NetworkManager"_s << u"1000"_s << u"nm-l2tp-service-8d7c5a2e"_s << true;
        QTest::newRow("root's pppd from a shell with NetworkManager's ipparam")
            << u"pon"_s << u"0"_s << u"/org/freedesktop/NetworkManager/PPP/3"_s << true;
    }
    void whoRanPppdDecides() {
        QFETCH(QString, parent);
        QFETCH(QString, origUid);
        QFETCH(QString, ipparam);
        QFETCH(bool, byPppdHook);
        if (!byPppdHook && ::geteuid() != 0)
            QSKIP("needs root: NetworkManager runs pppd as root");
        writeConf(u"0570000123"_s);
        QProcess runner;
        const qint64 pid = pppdUnder(parent, runner);
        QVERIFY(pid > 0);
        const Link link{u"ppp0"_s, u"/dev/ttyS0"_s, ipparam, origUid, pid};
        QCOMPARE(pppd(false, u"provider"_s, link).status, 0);
        QCOMPARE(QFileInfo::exists(path(u"run/ppp0.state"_s)), byPppdHook);
        QTest::qWait(1100);
        QCOMPARE(pppd(true, u"provider"_s, link).status, 0);
        ::kill(pid_t(pid), SIGTERM);
        runner.kill();
        runner.waitForFinished();
        if (byPppdHook) {
            verifyCountedOnce(u"0120123456"_s);
            return;
        }
        // NetworkManager's dispatcher records it, once.
        QVERIFY(!QFileInfo::exists(log));
        const QString file = keyfile("[connection]\ntype=gsm\n[gsm]\nnumber=0120123456\n");
        QCOMPARE(networkManager(u"up"_s, file).status, 0);
        QTest::qWait(1100);
        QCOMPARE(networkManager(u"down"_s, file).status, 0);
        QCOMPARE(fileLines(log).size(), 4);
        verifyCountedOnce(u"0120123456"_s);
    }

    // Whatever goes wrong, a hook exits 0 and says what: here the log's path
    // is a symlink (found at the down, when the connection is written, and
    // at each up after it, which tries to write the connection that is
    // over), and a line of the configuration is bad.
    void aHookThatCannotWriteStillLetsTheConnectionUp() {
        QVERIFY(writeBytes(conf, (u"colour=blue\nlog="_s + log + u"\nstate="_s + path(u"run"_s) + u"\nkeep="_s +
                                  path(u"keep"_s) + u"\n"_s)
                                     .toUtf8()));
        QVERIFY(QDir().mkpath(QFileInfo(log).absolutePath()));
        const QString target = path(u"elsewhere"_s);
        QVERIFY(QFile::link(target, log));
        const QString file = keyfile("[connection]\ntype=gsm\n[gsm]\nnumber=*99#\n");
        const QList<Run> runs{pppd(false, u"provider"_s), pppd(true, u"provider"_s), networkManager(u"up"_s, file),
                              networkManager(u"down"_s, file)};
        for (qsizetype i = 0; i < runs.size(); ++i) {
            const Run& run = runs[i];
            QCOMPARE(run.status, 0);
            QCOMPARE(run.errors.contains(u"is a symbolic link: not written through"_s), i >= 1);
            QVERIFY2(run.errors.contains(u"unknown key \"colour\""_s), qPrintable(run.errors));
            QVERIFY2(run.errors.startsWith(u"dozu32 ("_s), qPrintable(run.errors));
        }
        QVERIFY(!QFileInfo::exists(target));
        // The connections are kept, to be written out once the log can take them.
        QCOMPARE(QDir(path(u"keep"_s)).entryList(QDir::Files).size(), 2);
    }

    // Only dial-up is billed by time: pppd over PPPoE, or a VPN that runs
    // pppd on a pseudo-terminal, is left alone at its up and its down, without
    // a word.
    void pppdLeavesOtherLinksAlone_data() {
        QTest::addColumn<QString>("tty");
        QTest::addColumn<QByteArray>("peer");
        const QByteArray modem("/dev/ttyS0\n115200\n");
        QTest::newRow("PPPoE as Debian's example peer: plugin rp-pppoe.so on eth0")
            << u"eth0"_s << QByteArray("noipdefault\nplugin rp-pppoe.so eth0\nuser \"u@isp\"\n");
        QTest::newRow("pppd 2.5's pppoe.so, even with a /dev name")
            << u"/dev/ttyS0"_s << QByteArray("plugin /usr/lib/pppd/2.5.0/pppoe.so\nnic-eth0\n");
        QTest::newRow("pptp on a Unix98 pseudo-terminal") << u"/dev/pts/3"_s << modem;
        QTest::newRow("l2tp on the pseudo-terminal master") << u"/dev/ptmx"_s << modem;
        QTest::newRow("a VPN on an old BSD pseudo-terminal") << u"/dev/ttyp0"_s << modem;
        QTest::newRow("no tty at all") << QString() << modem;
    }
    void pppdLeavesOtherLinksAlone() {
        QFETCH(QString, tty);
        QFETCH(QByteArray, peer);
        writeConf(u"0570000123"_s);
        QVERIFY(writeBytes(path(u"peers/other"_s), peer));
        for (bool down : {false, true}) {
            const Run run = pppd(down, u"other"_s, modem(u"ppp0"_s, tty));
            QCOMPARE(run.status, 0);
            QCOMPARE(run.errors, QString());
        }
        QVERIFY(!QFileInfo::exists(log));
        QVERIFY(QDir(path(u"run"_s)).entryList(QDir::Files).isEmpty());
    }

    // ppp0 and ppp1 up at once, down one after the other: two connections,
    // each whole, each with its own number and time.
    void twoModemsAtOnceGiveTwoWholeConnections() {
        writeConf(u"0570000123"_s);
        QVERIFY(writeBytes(path(u"peers/second"_s),
                           "/dev/ttyUSB0\nconnect \"/usr/sbin/chat -v '' ATZ OK ATDT0299999999 CONNECT ''\"\n"));
        const Link first = modem();
        const Link second = modem(u"ppp1"_s, u"/dev/ttyUSB0"_s);
        QCOMPARE(pppd(false, u"provider"_s, first).errors, QString());
        QCOMPARE(pppd(false, u"second"_s, second).errors, QString());
        QTest::qWait(1100);
        QCOMPARE(pppd(true, u"provider"_s, first).errors, QString());
        QTest::qWait(1100);
        QCOMPARE(pppd(true, u"second"_s, second).errors, QString());
        const ScanResult scan = scanlog(log);
        QCOMPARE(scan.records.size(), 2);
        QCOMPARE(scan.records[0].number, u"0120123456"_s);
        QCOMPARE(scan.records[1].number, u"0299999999"_s);
        // Each hook run can take a second of its own on a loaded machine, so
        // only what the waits guarantee is checked: the first link's down
        // closes the first connection, and the second's comes a second later.
        const QDateTime up0 = stampTime(scan.records[0].connectStamp);
        const QDateTime down0 = stampTime(scan.records[0].disconnectStamp);
        const QDateTime up1 = stampTime(scan.records[1].connectStamp);
        const QDateTime down1 = stampTime(scan.records[1].disconnectStamp);
        QVERIFY(up0.isValid() && down0.isValid() && up1.isValid() && down1.isValid());
        QVERIFY(up0 <= up1);
        QVERIFY2(up0.secsTo(down0) >= 1, qPrintable(QString::number(up0.secsTo(down0))));
        QVERIFY2(up1.secsTo(down1) >= 2, qPrintable(QString::number(up1.secsTo(down1))));
        QVERIFY2(down0.secsTo(down1) >= 1, qPrintable(QString::number(down0.secsTo(down1))));
        QCOMPARE(fileLines(log).size(), 8);
    }

    // A reboot without ip-down: the connection kept from the earlier boot is
    // written out at the next up, of any link, and said; it is never dropped.
    void aConnectionLeftByAnEarlierBootIsWrittenOut() {
        writeConf(u"0570000123"_s);
        QVERIFY(QDir().mkpath(path(u"keep"_s)));
        QVERIFY(QFile::setPermissions(path(u"keep"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(writeBytes(path(u"keep/ppp1.state"_s), "dozu32-modemlog connection 1\n"
                                                       "interface=ppp1\n"
                                                       "number=0299999999\n"
                                                       "bps=\n"
                                                       "stamp=04-15-1997 21:03:12.45\n"
                                                       "started=1997-04-15T21:03:12.450+09:00\n"
                                                       "boottime_ns=5234817000000\n"
                                                       "boot_id=00000000-0000-4000-8000-000000000000\n"));
        const Run up = pppd(false, u"provider"_s);
        QCOMPARE(up.status, 0);
        QVERIFY2(up.errors.contains(u"ppp1's connection to 0299999999 from 04-15-1997 21:03:12 was left open by an "
                                    u"earlier boot; written to the log"_s),
                 qPrintable(up.errors));
        QVERIFY(!QFileInfo::exists(path(u"keep/ppp1.state"_s)));
        QTest::qWait(1100);
        QCOMPARE(pppd(true, u"provider"_s).status, 0);
        const ScanResult scan = scanlog(log);
        QCOMPARE(scan.records.size(), 2);
        QCOMPARE(scan.records[0].number, u"0299999999"_s);
        QCOMPARE(scan.records[0].connectStamp, u"04-15-1997 21:03:12"_s);
        QCOMPARE(scan.records[1].number, u"0120123456"_s);
    }

    // The hooks run the writer as root only when nobody but root can have
    // changed it or a folder above it; otherwise they say so once and write
    // nothing. A hook left behind by a removed package is silent.
    void aHookRunsOnlyAWriterNobodyElseCanChange_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("said"); // empty: the connection is recorded
        QTest::newRow("the writer's folder may be written by all") << u"folder 0777"_s << u"may be changed"_s;
        QTest::newRow("the writer's folder may be written by its group") << u"folder 0775"_s << u"may be changed"_s;
        QTest::newRow("a sticky folder as /tmp, the writer root's") << u"folder 1777"_s << QString();
        QTest::newRow("the writer may be written by its group") << u"writer 0775"_s << u"may be changed"_s;
        QTest::newRow("the writer is another user's") << u"writer nobody"_s << u"is not root's"_s;
        QTest::newRow("a folder above is another user's") << u"above nobody"_s << u"is not root's"_s;
        QTest::newRow("the writer is gone, the hooks kept") << u"writer gone"_s << QString();
    }
    void aHookRunsOnlyAWriterNobodyElseCanChange() {
        QFETCH(QString, change);
        QFETCH(QString, said);
        // A user's writer copy is already not root's: the refusals of an
        // owner other than root hold for it as they stand.
        const bool asRoot = ::geteuid() == 0;
        if (!asRoot && said != u"is not root's"_s)
            QSKIP("needs root: the writer must be root's to be run at all");
        writeConf(u"0570000123"_s);
        const QStringList parts = change.split(u' ');
        const QString target = parts[0] == u"writer" ? writerCopy() : parts[0] == u"folder" ? path(u"bin"_s) : root;
        const QByteArray native = QFile::encodeName(target);
        if (parts[1] == u"gone")
            QVERIFY(QFile::remove(target));
        else if (parts[1] == u"nobody") {
            if (asRoot)
                QCOMPARE(::chown(native.constData(), 65534, static_cast<gid_t>(-1)), 0);
        } else
            QCOMPARE(::chmod(native.constData(), parts[1].toUInt(nullptr, 8)), 0);
        const QString file = keyfile("[connection]\ntype=gsm\n[gsm]\nnumber=*99#\n");
        const QList<Run> runs{pppd(false, u"provider"_s), networkManager(u"up"_s, file)};
        for (const Run& run : runs) {
            QCOMPARE(run.status, 0);
            if (said.isEmpty()) {
                QCOMPARE(run.errors, QString());
            } else {
                QCOMPARE(run.errors.count(u'\n'), 1);
                QVERIFY2(run.errors.contains(said) && run.errors.contains(u"is not run as root, nothing written"_s),
                         qPrintable(run.errors));
            }
        }
        const bool recorded = said.isEmpty() && parts[1] != u"gone";
        QCOMPARE(QDir(path(u"run"_s)).entryList(QDir::Files).size(), recorded ? 2 : 0);
        if (asRoot)
            ::chown(QFile::encodeName(root).constData(), 0, static_cast<gid_t>(-1));
    }

    // An install into a prefix or a DESTDIR writes nothing outside it; the
    // hooks go where pppd and NetworkManager look for the prefix /usr, under
    // the prefix for any other, and name the writer and configuration of
    // their own tree.
    void theInstallStaysInsideItsPrefix_data() {
        QTest::addColumn<bool>("destdir");
        QTest::newRow("cmake --install --prefix into a scratch prefix") << false;
        QTest::newRow("DESTDIR with the prefix /usr, as a package is built") << true;
    }
    void theInstallStaysInsideItsPrefix() {
        QFETCH(bool, destdir);
        const QString build = QFileInfo(kHooks + u"/../.."_s).canonicalFilePath();
        const QString top = path(u"install"_s);
        const QString prefix = destdir ? u"/usr"_s : top + u"/prefix"_s;
        const QString etc = destdir ? u"/etc"_s : prefix + u"/etc"_s;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(u"DESTDIR"_s);
        if (destdir)
            env.insert(u"DESTDIR"_s, top);
        p.setProcessEnvironment(env);
        p.start(u"cmake"_s, {u"--install"_s, build, u"--prefix"_s, prefix});
        QVERIFY(p.waitForFinished(120000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        // Every file the install wrote, as CMake lists them (without the
        // DESTDIR), is in the prefix (or /etc for /usr) and stands in the
        // scratch tree, and the scratch tree holds nothing else.
        const QStringList manifest = fileLines(build + u"/install_manifest.txt"_s);
        QVERIFY(!manifest.isEmpty());
        const QString staged = destdir ? top : QString();
        QStringList installed;
        for (const QString& f : manifest) {
            QVERIFY2(f.startsWith(prefix + u'/') || (destdir && f.startsWith(u"/etc/"_s)), qPrintable(f));
            installed << staged + f;
        }
        QStringList found;
        QDirIterator it(top, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        installed.sort();
        found.sort();
        QCOMPARE(found, installed);
        const QString lib = prefix + u"/lib"_s;
        const QStringList dialup{etc + u"/ppp/ip-up.d/dozu32"_s,
                                 etc + u"/ppp/ip-down.d/dozu32"_s,
                                 lib + u"/NetworkManager/dispatcher.d/50-dozu32"_s,
                                 lib + u"/tmpfiles.d/dozu32.conf"_s,
                                 etc + u"/dozu32/modemlog.conf"_s,
                                 prefix + u"/bin/dozu32-modemlog"_s,
                                 prefix + u"/share/man/man1/dozu32-modemlog.1"_s};
        for (const QString& f : dialup)
            QVERIFY2(installed.contains(staged + f), qPrintable(f));
        for (const QString& hook : dialup.mid(0, 3)) {
            const QByteArray text = readBytes(staged + hook);
            QVERIFY(text.contains("\nwriter=" + QFile::encodeName(prefix) + "/bin/dozu32-modemlog\n"));
            QVERIFY(text.contains(":-" + QFile::encodeName(etc) + "/dozu32/modemlog.conf}\n"));
            QCOMPARE(QFile::permissions(staged + hook) & 0x7777, QFileDevice::Permissions(0x7755));
        }
        QCOMPARE(readBytes(staged + dialup[3]),
                 QByteArray(readBytes(QString::fromUtf8(DOZU_TEST_DATA) + u"/../../dialers/tmpfiles.conf"_s)));

        // The installed program and writer read the configuration of their
        // own tree, as the hooks do, not the one fixed when the build was
        // configured.
        const QString installedConf = staged + dialup[4];
        QVERIFY(writeBytes(installedConf, (u"log="_s + log + u"\n"_s).toUtf8()));
        const ProgramRun run = home->run(
            {u"--json"_s, u"--today"_s, u"1997-04-20"_s},
            {.unset = {u"DOZU32_MODEMLOG_CONF"_s}, .launcher = staged + prefix + u"/bin/dozu32"_s, .timeoutMs = 30000});
        QVERIFY2(run.status == 0, run.errors.constData());
        QVERIFY2(run.output.contains(QFile::encodeName(log)), run.output.constData());
        if (::geteuid() == 0) {
            QProcess writer;
            QProcessEnvironment writerEnv = QProcessEnvironment::systemEnvironment();
            writerEnv.remove(u"DOZU32_MODEMLOG_CONF"_s);
            writer.setProcessEnvironment(writerEnv);
            writer.start(staged + prefix + u"/bin/dozu32-modemlog"_s, {u"dial"_s, u"0120123456"_s});
            QVERIFY(writer.waitForFinished(30000));
            QVERIFY2(writer.exitCode() == 0, writer.readAllStandardError().constData());
            QCOMPARE(fileLines(log).size(), 2);
        }
        QVERIFY(QDir(top).removeRecursively());
    }

    // With no modem log set, the report names the log the hooks write, once
    // their configuration is installed.
    void theReportNamesTheHooksLogWhenNoneIsSet() {
        writeConf(u"0570000123"_s);
        const Report withHooks = report(QString(), u"0570000123"_s, u"1997-04-20"_s);
        QCOMPARE(withHooks.status, 0);
        QCOMPARE(withHooks.json[u"notes"_s].toArray(),
                 QJsonArray{u"no modem log path set; the pppd and NetworkManager hooks write "_s + log +
                            u": set it under ﾌｧｲﾙ(F) → MODEMLOG設定"_s});
        QVERIFY(QFile::remove(conf));
        QCOMPARE(report(QString(), u"0570000123"_s, u"1997-04-20"_s).json[u"notes"_s].toArray(), QJsonArray());
    }
};

QTEST_GUILESS_MAIN(TestHooks)
#include "test_hooks.moc"
