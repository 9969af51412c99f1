// The pppd and NetworkManager hooks, run as pppd and NetworkManager run them
// (their arguments, an environment cleared but for the variables they set),
// followed by the program's report, which must count the connection once,
// with its number.

#include "fakeservices.h"
#include "history/modemlog.h"
#include "history_support.h"
#include "programhome.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <unistd.h>

namespace {

const QString kHooks = QString::fromUtf8(DOZU_HOOKS_DIR);
const QString kDebianIpUp = u"/etc/ppp/ip-up"_qs;
const QString kDebianIpDown = u"/etc/ppp/ip-down"_qs;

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
    p.start(u"/usr/bin/env"_qs, QStringList{u"-i"_qs} + passed + command);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
}

// The seconds of a stamp MM-DD-YYYY HH:MM:SS.
QDateTime stampTime(const QString& stamp) {
    return QDateTime::fromString(stamp, u"MM-dd-yyyy HH:mm:ss"_qs);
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

    // Debian's /etc/ppp/ip-up or ip-down, running the scripts of this
    // scratch folder's ip-up.d or ip-down.d instead of the system's, with the
    // build's pppd hook in it.
    QString debianScript(const QString& system, const QString& name) {
        QByteArray text = readBytes(system);
        const QByteArray dir = QFile::encodeName(path(u"ppp"_qs));
        text.replace("/etc/ppp/", dir + '/');
        text.replace("/var/log/ppp-ipupdown.log", dir + "/ipupdown.log");
        text.replace("/var/run/ppp-quick", dir + "/quick");
        const QString script = path(u"ppp/"_qs + name);
        return writeBytes(script, text) ? script : QString();
    }

    void writeConf(const QString& number) {
        QVERIFY(writeBytes(conf, (u"log="_qs + log + u"\nnumber="_qs + number + u"\n"_qs).toUtf8()));
    }

    // pppd's variables for its scripts, with the scratch configuration and peers.
    QStringList pppdVariables(const QString& callFile, bool down) const {
        QStringList v{u"IFNAME=ppp0"_qs,
                      u"DEVICE=/dev/ttyS0"_qs,
                      u"SPEED=115200"_qs,
                      u"IPLOCAL=192.0.2.2"_qs,
                      u"IPREMOTE=192.0.2.1"_qs,
                      u"ORIG_UID=1000"_qs,
                      u"PPPLOGNAME=user"_qs,
                      u"PPPD_PID="_qs + QString::number(::getpid()),
                      u"DOZU32_MODEMLOG_CONF="_qs + conf,
                      u"DOZU32_PPP_PEERS="_qs + path(u"peers"_qs)};
        if (!callFile.isEmpty())
            v << u"CALL_FILE="_qs + callFile;
        if (down)
            v << u"CONNECT_TIME=2"_qs << u"BYTES_SENT=1200"_qs << u"BYTES_RCVD=34000"_qs;
        return v;
    }
    Run pppd(bool down, const QString& callFile, const QString& ipparam = {}) {
        const QString script = path(down ? u"ppp/ip-down"_qs : u"ppp/ip-up"_qs);
        return cleared(pppdVariables(callFile, down), {u"/bin/sh"_qs, script, u"ppp0"_qs, u"/dev/ttyS0"_qs,
                                                       u"115200"_qs, u"192.0.2.2"_qs, u"192.0.2.1"_qs, ipparam});
    }

    // The dispatcher's arguments and variables for an action of the connection in `keyfile`.
    Run networkManager(const QString& action, const QString& keyfile) {
        const QStringList v{u"NM_DISPATCHER_ACTION="_qs + action,
                            u"CONNECTION_ID=Dial-up"_qs,
                            u"CONNECTION_UUID=8d7c5a2e-0f4b-4c8e-9a57-3f1b2c4d5e6f"_qs,
                            u"CONNECTION_DBUS_PATH=/org/freedesktop/NetworkManager/Settings/3"_qs,
                            u"CONNECTION_FILENAME="_qs + keyfile,
                            u"DEVICE_IFACE=ttyUSB0"_qs,
                            u"DEVICE_IP_IFACE=ppp0"_qs,
                            u"DOZU32_MODEMLOG_CONF="_qs + conf};
        return cleared(v, {u"/bin/sh"_qs, kHooks + u"/nm-dispatcher"_qs, u"ppp0"_qs, action});
    }

    QString keyfile(const QByteArray& text) {
        const QString file = path(u"Dial-up.nmconnection"_qs);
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
        const ProgramRun run = home->run({u"--json"_qs, u"--today"_qs, today},
                                         {.set = {{u"DOZU32_MODEMLOG_CONF"_qs, conf}}, .timeoutMs = 30000});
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
            QCOMPARE(r.json[u"total_seconds"_qs].toInteger(), seconds);
            QCOMPARE(r.json[u"notes"_qs].toArray().size(), i == 0 ? 0 : 1); // read, archived and gone
        }
    }

private slots:
    void init() {
        QVERIFY(scratch.isValid());
        root = scratch.path();
        QDir(root).removeRecursively();
        for (const QString& d : {u"ppp/ip-up.d"_qs, u"ppp/ip-down.d"_qs, u"peers"_qs})
            QVERIFY(QDir().mkpath(path(d)));
        conf = path(u"modemlog.conf"_qs);
        log = path(u"log/modemlog.txt"_qs);
        home = std::make_unique<ProgramHome>();
        if (!QFile::exists(kDebianIpUp) || !QFile::exists(kDebianIpDown))
            QSKIP("needs Debian's /etc/ppp/ip-up and ip-down (package ppp)");
        QVERIFY(!debianScript(kDebianIpUp, u"ip-up"_qs).isEmpty());
        QVERIFY(!debianScript(kDebianIpDown, u"ip-down"_qs).isEmpty());
        for (const QString& d : {u"ppp/ip-up.d/dozu32"_qs, u"ppp/ip-down.d/dozu32"_qs})
            QVERIFY(QFile::copy(kHooks + u"/ppp-hook"_qs, path(d)));
        // A chat script as Debian's pap, and the peer that runs it with the number.
        QVERIFY(writeBytes(path(u"chatscript"_qs), "ABORT BUSY\n\"\" ATZ\nOK ATDT\\T\nCONNECT \"\"\n"));
        QVERIFY(writeBytes(path(u"peers/provider"_qs), "/dev/ttyS0\n115200\nconnect \"/usr/sbin/chat -v -f " +
                                                           QFile::encodeName(path(u"chatscript"_qs)) +
                                                           " -T 0120123456\"\nnoauth\n"));
    }

    void pppdConnections_data() {
        QTest::addColumn<QString>("callFile");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("said"); // on standard error
        QTest::newRow("the number of the peer's chat script") << u"provider"_qs << u"0120123456"_qs << QString();
        QTest::newRow("pppd called without a peer: the configured number")
            << QString() << u"0570000123"_qs << QString();
        QTest::newRow("a peer that is not there: the configured number, and why")
            << u"nosuchpeer"_qs << u"0570000123"_qs << u"cannot read pppd's peer file"_qs;
    }
    void pppdConnections() {
        QFETCH(QString, callFile);
        QFETCH(QString, number);
        QFETCH(QString, said);
        writeConf(u"0570000123"_qs);
        const Run up = pppd(false, callFile);
        QCOMPARE(up.status, 0);
        if (said.isEmpty())
            QCOMPARE(up.errors, QString());
        else
            QVERIFY2(up.errors.contains(said), qPrintable(up.errors));
        QTest::qWait(1100);
        const Run down = pppd(true, callFile);
        QCOMPARE(down.status, 0);
        QCOMPARE(down.errors, QString());
        QCOMPARE(fileLines(log).size(), 4);
        QVERIFY(fileLines(log)[1].endsWith(u"ATDT"_qs + number + u"<cr>"_qs));
        QVERIFY(fileLines(log)[2].contains(u"115200 bps"_qs));
        verifyCountedOnce(number);
    }

    void networkManagerConnections_data() {
        QTest::addColumn<QByteArray>("keyfile");
        QTest::addColumn<QString>("number");
        QTest::newRow("mobile broadband with its number")
            << QByteArray("[connection]\nid=Dial-up\ntype=gsm\n\n[gsm]\napn=internet\nnumber=*99***1#\n")
            << u"*99***1#"_qs;
        QTest::newRow("a modem without a number in the connection: the configured one")
            << QByteArray("[connection]\nid=Dial-up\ntype=gsm\n\n[gsm]\napn=internet\n") << u"0570000123"_qs;
        QTest::newRow("Bluetooth dial-up") << QByteArray("[connection]\ntype=bluetooth\n[bluetooth]\ntype=dun\n"
                                                         "[gsm]\nnumber=0120123456\n")
                                           << u"0120123456"_qs;
        QTest::newRow("cdma") << QByteArray("[connection]\ntype=cdma\n[cdma]\nnumber=#777\n") << u"#777"_qs;
    }
    void networkManagerConnections() {
        QFETCH(QByteArray, keyfile);
        QFETCH(QString, number);
        writeConf(u"0570000123"_qs);
        const QString file = this->keyfile(keyfile);
        const Run up = networkManager(u"up"_qs, file);
        QCOMPARE(up.status, 0);
        QCOMPARE(up.errors, QString());
        QTest::qWait(1100);
        const Run down = networkManager(u"down"_qs, file);
        QCOMPARE(down.status, 0);
        QCOMPARE(down.errors, QString());
        QCOMPARE(fileLines(log).size(), 4);
        verifyCountedOnce(number);
    }

    // Connections that are not billed by time, and actions that are no
    // connection's beginning or end, write nothing.
    void networkManagerLeavesOthersAlone_data() {
        QTest::addColumn<QByteArray>("keyfile");
        QTest::addColumn<QString>("action");
        const QByteArray gsm("[connection]\ntype=gsm\n[gsm]\nnumber=*99#\n");
        QTest::newRow("ethernet") << QByteArray("[connection]\ntype=ethernet\n") << u"up"_qs;
        QTest::newRow("Wi-Fi") << QByteArray("[connection]\ntype=wifi\n[wifi]\nssid=home\n") << u"up"_qs;
        QTest::newRow("Bluetooth networking, not dial-up")
            << QByteArray("[connection]\ntype=bluetooth\n[bluetooth]\ntype=panu\n") << u"up"_qs;
        QTest::newRow("a modem's DHCP change") << gsm << u"dhcp4-change"_qs;
        QTest::newRow("a modem's pre-down") << gsm << u"pre-down"_qs;
        QTest::newRow("a connectivity change") << gsm << u"connectivity-change"_qs;
    }
    void networkManagerLeavesOthersAlone() {
        QFETCH(QByteArray, keyfile);
        QFETCH(QString, action);
        writeConf(u"0570000123"_qs);
        const Run run = networkManager(action, this->keyfile(keyfile));
        QCOMPARE(run.status, 0);
        QCOMPARE(run.errors, QString());
        QVERIFY(!QFileInfo::exists(QFileInfo(log).absolutePath()));
    }

    // NetworkManager dials a serial modem through a pppd of its own: pppd's
    // hooks run too, and the connection must be in the log once.
    void networkManagersOwnPppdIsRecordedOnce_data() {
        QTest::addColumn<QString>("ipparam");
        QTest::newRow("NetworkManager's PPP object") << u"/org/freedesktop/NetworkManager/PPP/3"_qs;
        QTest::newRow("a VPN service of NetworkManager") << u"nm-l2tp-service-8d7c5a2e"_qs;
    }
    void networkManagersOwnPppdIsRecordedOnce() {
        QFETCH(QString, ipparam);
        writeConf(u"0570000123"_qs);
        const QString file = keyfile("[connection]\ntype=gsm\n[gsm]\nnumber=0120123456\n");
        QCOMPARE(pppd(false, {}, ipparam).status, 0);
        QVERIFY(!QFileInfo::exists(log));
        QCOMPARE(networkManager(u"up"_qs, file).status, 0);
        QTest::qWait(1100);
        QCOMPARE(pppd(true, {}, ipparam).status, 0);
        QCOMPARE(networkManager(u"down"_qs, file).status, 0);
        QCOMPARE(fileLines(log).size(), 4);
        verifyCountedOnce(u"0120123456"_qs);
    }

    // Whatever goes wrong, a hook exits 0 and says what: here the log's path
    // is a symlink, and a line of the configuration is bad.
    void aHookThatCannotWriteStillLetsTheConnectionUp() {
        QVERIFY(writeBytes(conf, (u"colour=blue\nlog="_qs + log + u"\n"_qs).toUtf8()));
        QVERIFY(QDir().mkpath(QFileInfo(log).absolutePath()));
        const QString target = path(u"elsewhere"_qs);
        QVERIFY(QFile::link(target, log));
        const QString file = keyfile("[connection]\ntype=gsm\n[gsm]\nnumber=*99#\n");
        for (const Run& run : {pppd(false, u"provider"_qs), pppd(true, u"provider"_qs), networkManager(u"up"_qs, file),
                               networkManager(u"down"_qs, file)}) {
            QCOMPARE(run.status, 0);
            QVERIFY2(run.errors.contains(u"is a symbolic link: not written through"_qs), qPrintable(run.errors));
            QVERIFY2(run.errors.contains(u"unknown key \"colour\""_qs), qPrintable(run.errors));
            QVERIFY2(run.errors.startsWith(u"dozu32 ("_qs), qPrintable(run.errors));
        }
        QVERIFY(!QFileInfo::exists(target));
    }

    // With no modem log set, the report names the log the hooks write, once
    // their configuration is installed.
    void theReportNamesTheHooksLogWhenNoneIsSet() {
        writeConf(u"0570000123"_qs);
        const Report withHooks = report(QString(), u"0570000123"_qs, u"1997-04-20"_qs);
        QCOMPARE(withHooks.status, 0);
        QCOMPARE(withHooks.json[u"notes"_qs].toArray(),
                 QJsonArray{u"no modem log path set; the pppd and NetworkManager hooks write "_qs + log +
                            u": set it under ﾌｧｲﾙ(F) → MODEMLOG設定"_qs});
        QVERIFY(QFile::remove(conf));
        QCOMPARE(report(QString(), u"0570000123"_qs, u"1997-04-20"_qs).json[u"notes"_qs].toArray(), QJsonArray());
    }
};

QTEST_GUILESS_MAIN(TestHooks)
#include "test_hooks.moc"
