// Where the hooks find the number that was dialled: pppd's peer file and the
// chat script it runs, checked against what Debian's real chat sends to a
// modem; and NetworkManager's keyfile of the connection.

#include "dialers/dialsource.h"
#include "fakeservices.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Table-driven slots hand text to the parsers, either directly or through files written into one
// temporary folder that lasts for the whole run. The central test goes further: it runs the real
// chat against a modem played on a pseudo-terminal and compares the command that arrives there
// with the number read from the same peer file. The modem has to be served while chat runs,
// because chat waits for each expected answer before it sends its next string.
const QString kChat = u"/usr/sbin/chat"_s;

// A modem on a pseudo-terminal: it answers every command with OK and a dial
// with CONNECT, and keeps the dial command it received.
class FakeModem {
public:
    // Any failure returns early and leaves a descriptor at -1, so a caller has to check valid()
    // before using the modem. The slave end can be opened only after grantpt and unlockpt.
    FakeModem() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
            return;
        slave_ = QString::fromLocal8Bit(::ptsname(master_));
        // Raw, as a serial line to a modem: no echo, no line editing.
        const int s = ::open(QFile::encodeName(slave_).constData(), O_RDWR | O_NOCTTY);
        if (s < 0)
            return;
        // With echo left on, the modem's own answers would come back on the master and serve()
        // would take them for commands.
        termios t{};
        ::tcgetattr(s, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(s, TCSANOW, &t);
        slaveFd_ = s; // held open, so the line stays set up between the openings
    }
    ~FakeModem() {
        if (slaveFd_ >= 0)
            ::close(slaveFd_);
        if (master_ >= 0)
            ::close(master_);
    }
    // The slave's descriptor is stored as the constructor's last step, so this is true only when
    // the constructor ran to its end.
    bool valid() const { return master_ >= 0 && slaveFd_ >= 0; }
    QString device() const { return slave_; }

    // Serves until `process` ends; the dial command chat sent, without "AT".
    QString serve(QProcess& process) {
        // Keeps what has arrived of an unfinished command: "ATDT05" in one read and "70123456\r"
        // in the next still make one dial.
        QByteArray pending;
        QString dial;
        // Bounds the loop if chat hangs; the dial seen so far, if any, is then returned while chat
        // is still running.
        const QDeadlineTimer deadline(20000);
        while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            // The 50 ms limit brings the loop back to look at the process and the deadline even
            // when chat sends nothing.
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) {
                char buffer[256];
                const ssize_t n = ::read(master_, buffer, sizeof buffer);
                if (n > 0)
                    pending.append(buffer, n);
            }
            qsizetype end;
            // One read may hold several commands, so each complete one is answered in turn:
            // "ATZ\rATDT0123\r" gets OK, then CONNECT. A bare carriage return gives an empty
            // command, which gets OK too.
            while ((end = pending.indexOf('\r')) >= 0) {
                const QByteArray command = pending.left(end).trimmed();
                pending.remove(0, end + 1);
                // Only the comparison ignores case; the command is kept as it was sent, and a
                // later dial replaces an earlier one.
                const bool dialling = command.toUpper().startsWith("ATD");
                if (dialling)
                    dial = QString::fromLatin1(command);
                const QByteArray answer = dialling ? "\r\nCONNECT 28800\r\n" : "\r\nOK\r\n";
                // A short write counts as a failure. The null string returned then fails the
                // caller's check for "ATD".
                if (::write(master_, answer.constData(), static_cast<size_t>(answer.size())) != answer.size())
                    return {};
            }
            // No event loop runs here, so QProcess learns that chat has ended only through a call
            // such as this one; without it state() would stay at Running until the deadline.
            process.waitForFinished(0);
        }
        return dial;
    }

private:
    int master_ = -1;
    // While no one has the slave end open, Linux reports a hang-up on the master.
    int slaveFd_ = -1;
    QString slave_;
};

// The dial string of a command "ATDT0123" as the modem got it.
QString dialStringOfCommand(const QString& command) {
    // Cuts three characters unseen, so the caller checks for "ATD" first. "ATDT0123" leaves
    // "T0123" and then "0123"; "atd*99#" has no T or P to drop and gives "*99#".
    QString rest = command.mid(3);
    if (rest.startsWith(u'T', Qt::CaseInsensitive) || rest.startsWith(u'P', Qt::CaseInsensitive))
        rest.remove(0, 1);
    return rest;
}

} // namespace

class TestDialSource : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Gives a null string when the write is reported as failed. Slots may use the same name again,
    // as two of them do with "peer", so a slot must write its own text before it reads.
    QString file(const QString& name, const QByteArray& text) {
        const QString path = dir.filePath(name);
        return writeBytes(path, text) ? path : QString();
    }

private slots:
    // An empty phone stands for a chat run without -T, and an empty number means that no dial is
    // to be found.
    void chatScripts_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("phone"); // chat's -T
        QTest::addColumn<QString>("number");
        QTest::newRow("the number given with -T for \\T, as Debian's pap script dials")
            << u"ABORT BUSY\nABORT \"NO CARRIER\"\n\"\" ATZ\nOK ATDT\\T\nCONNECT \"\"\n"_s << u"0120123456"_s
            << u"0120123456"_s;
        QTest::newRow("the number written in the script")
            << u"'' ATZ OK ATDT0570123456 CONNECT ''"_s << QString() << u"0570123456"_s;
        QTest::newRow("a pulse dial") << u"'' ATZ OK ATDP0312345678 CONNECT ''"_s << QString() << u"0312345678"_s;
        QTest::newRow("a dial without T or P, in lower case")
            << u"'' atz OK atd*99# CONNECT ''"_s << QString() << u"*99#"_s;
        // ABORT and TIMEOUT each take the next word as their argument, so neither ATDT2222 nor 30
        // shifts the pairs of expected and sent text. The \c, which tells chat to send no carriage
        // return, is not part of the number.
        QTest::newRow("a comment line and a keyword whose argument looks like a dial are passed over")
            << u"# OK ATDT1111\nABORT ATDT2222\nTIMEOUT 30\n'' ATZ OK ATDT3333\\c CONNECT ''"_s << QString()
            << u"3333"_s;
        // Words alternate between expected and sent: ATDT4444 is awaited, ATZ sent, OK awaited,
        // ATDT5555 sent.
        QTest::newRow("an expected text that looks like a dial is not what chat sends")
            << u"ATDT4444 ATZ OK ATDT5555 CONNECT ''"_s << QString() << u"5555"_s;
        QTest::newRow("no dial command") << u"'' ATZ OK ATH"_s << QString() << QString();
    }
    void chatScripts() {
        QFETCH(QString, script);
        QFETCH(QString, phone);
        QFETCH(QString, number);
        QCOMPARE(chatDialString(chatTokens(script), phone, {}), number);
    }

    // What the hooks read from a peer's chat script is what Debian's chat
    // dials: chat dials a modem on a pseudo-terminal with the peer's connect
    // command, and the modem's dial command carries the number found.
    void theNumberFoundIsWhatChatDials_data() {
        QTest::addColumn<QString>("script"); // empty: the script is in the connect command
        // The %s is replaced by the path of the script file.
        QTest::addColumn<QString>("chatArgs");
        QTest::addColumn<QString>("number");
        QTest::newRow("Debian's pap script with -T, as the provider peer calls it")
            << u"/etc/chatscripts/pap"_s << u"-v -f %s -T 0120123456"_s << u"0120123456"_s;
        QTest::newRow("a script file with the number in it")
            << u"ABORT BUSY\n'' ATZ\nOK ATDT0570123456\nCONNECT ''\n"_s << u"-f %s"_s << u"0570123456"_s;
        // The quotes are chat's syntax and go away, but the comma is sent to the modem and so
        // stays in the number.
        QTest::newRow("a quoted dial with a pause comma")
            << u"'' 'ATZ' OK \"ATDT0,0312345678\" CONNECT ''\n"_s << u"-s -f %s"_s << u"0,0312345678"_s;
        QTest::newRow("the script in the connect command itself")
            << QString() << u"-v '' ATZ OK ATDT0459876543 CONNECT ''"_s << u"0459876543"_s;
    }
    void theNumberFoundIsWhatChatDials() {
        QFETCH(QString, script);
        QFETCH(QString, chatArgs);
        QFETCH(QString, number);
        if (!QFileInfo(kChat).isExecutable())
            QSKIP("needs Debian's chat (package ppp)");
        // A script starting with a slash is the path of an installed file and is used as it
        // stands; any other text is first written to a file.
        QString scriptFile = script;
        if (!script.isEmpty() && !script.startsWith(u'/'))
            scriptFile = file(u"chatscript"_s, script.toUtf8());
        if (script.startsWith(u'/') && !QFileInfo(script).isReadable()) {
            // Debian keeps its chat scripts in a folder of root and the group dip.
            if (QFileInfo::exists(QFileInfo(script).absolutePath()))
                QSKIP("needs root or the group dip to read Debian's chat scripts");
            QSKIP("needs Debian's chat scripts (package ppp)");
        }
        const QString args = QString(chatArgs).replace(u"%s"_s, scriptFile);
        // The arguments stand inside double quotes here, so a row's chatArgs may quote with single
        // quotes only; a double quote would end the connect option early.
        const QString peer = file(u"provider"_s, "# a peer as pppd reads it\n/dev/modem\n115200\nconnect \"" +
                                                     kChat.toUtf8() + ' ' + args.toUtf8() + "\"\nnoauth\n");
        QString why;
        // Checked before chat starts, so a parser's mistake is not mistaken for trouble with the
        // pseudo-terminal.
        QCOMPARE(peerDialString(peer, why), number);
        QVERIFY(why.isEmpty());

        FakeModem modem;
        QVERIFY(modem.valid());
        QProcess chat;
        // Chat talks to the modem over its standard input and output, so both are opened on the
        // slave end.
        chat.setStandardInputFile(modem.device());
        chat.setStandardOutputFile(modem.device(), QIODevice::Append);
        // The connect command as pppd runs it: through the shell.
        chat.start(u"/bin/sh"_s, {u"-c"_s, kChat + u' ' + args});
        QVERIFY(chat.waitForStarted());
        // Must come before any wait for the end: chat would sit waiting for the first OK.
        const QString dialled = modem.serve(chat);
        // waitForFinished returns false for a process that has already ended, hence the look at
        // the state first. The wait matters when serve() gave up early.
        QVERIFY(chat.state() == QProcess::NotRunning || chat.waitForFinished(20000));
        QCOMPARE(chat.exitStatus(), QProcess::NormalExit);
        QCOMPARE(chat.exitCode(), 0); // chat saw CONNECT: the script ran to its end
        QVERIFY2(dialled.startsWith(u"ATD"_s, Qt::CaseInsensitive), qPrintable(dialled));
        QCOMPARE(dialStringOfCommand(dialled), number);
    }

    // The why column holds a fragment of the reason, not its full wording.
    void peerFilesWithoutANumber_data() {
        QTest::addColumn<QByteArray>("peer");
        QTest::addColumn<QString>("why");
        QTest::newRow("no connect command") << QByteArray("/dev/modem\nnoauth\n") << u"no connect command"_s;
        // The word chat among the arguments does not count; the program that is run does.
        QTest::newRow("a connect command that is no chat")
            << QByteArray("connect '/usr/bin/wvdial --chat'\n") << u"does not run chat"_s;
        QTest::newRow("a chat script that cannot be read")
            << QByteArray("connect \"chat -f /nonexistent/script\"\n") << u"cannot read the chat script"_s;
        QTest::newRow("a chat that dials nothing")
            << QByteArray("connect \"chat '' ATZ OK ''\"\n") << u"no dial command"_s;
        // The whole string is refused because of the semicolon; it is not cut down to 012.
        QTest::newRow("a dial string the log cannot hold")
            << QByteArray("connect \"chat '' ATZ OK 'ATDT012;' CONNECT ''\"\n") << u"no dial string"_s;
    }
    void peerFilesWithoutANumber() {
        QFETCH(QByteArray, peer);
        QFETCH(QString, why);
        QString reason;
        QCOMPARE(peerDialString(file(u"peer"_s, peer), reason), QString());
        QVERIFY2(reason.contains(why), qPrintable(reason));
        // The reason still holds the row's text at this point, so the next check needs the new
        // message to have reached it.
        QVERIFY(peerDialString(dir.filePath(u"missing"_s), reason).isEmpty());
        QVERIFY(reason.contains(u"cannot read pppd's peer file"_s));
    }

    // Of 111, the commented-out 222 and 333, the last live line wins. It also swaps the two kinds
    // of quotes, so both nestings are read.
    void theLastConnectOptionCounts() {
        const QString peer = file(u"peer"_s, "connect \"chat '' ATDT111 CONNECT ''\"\n"
                                             "# connect \"chat '' ATDT222 CONNECT ''\"\n"
                                             "connect 'chat \"\" ATDT333 CONNECT \"\"'\n");
        QString why;
        QCOMPARE(peerDialString(peer, why), u"333"_s);
    }

    void keyfiles_data() {
        QTest::addColumn<QByteArray>("keyfile");
        QTest::addColumn<bool>("dialup");
        QTest::addColumn<QString>("number");
        QTest::newRow("a mobile broadband connection's gsm number")
            << QByteArray("[connection]\nid=Mobile\ntype=gsm\n\n[gsm]\napn=internet\nnumber=*99#\n") << true
            << u"*99#"_s;
        QTest::newRow("a cdma connection")
            << QByteArray("[connection]\ntype=cdma\n[cdma]\nnumber=#777\n") << true << u"#777"_s;
        // Here the dial-up verdict takes two settings, bluetooth as the connection's type and dun
        // as the Bluetooth one, while the number comes from a third, gsm.
        QTest::newRow("a Bluetooth dial-up connection's gsm setting, blanks around its number")
            << QByteArray("[connection]\ntype=bluetooth\n[bluetooth]\ntype=dun\n[gsm]\nnumber = 0120123456 \n") << true
            << u"0120123456"_s;
        QTest::newRow("a modem connection without a number")
            << QByteArray("[connection]\nid=ダイヤル\ntype=gsm\n[gsm]\napn=internet\n") << true << QString();
        QTest::newRow("a number key of another setting is not the dial")
            << QByteArray("[connection]\ntype=gsm\n[ppp]\nnumber=5\n[gsm]\napn=x\n") << true << QString();
        QTest::newRow("Bluetooth networking (panu) is no dial-up")
            << QByteArray("[connection]\ntype=bluetooth\n[bluetooth]\ntype=panu\n") << false << QString();
        QTest::newRow("the Bluetooth setting's type does not make another connection dial-up")
            << QByteArray("[connection]\ntype=ethernet\n[bluetooth]\ntype=dun\n") << false << QString();
        QTest::newRow("ethernet is no dial-up") << QByteArray("[connection]\ntype=ethernet\n") << false << QString();
        QTest::newRow("a file that is no keyfile") << QByteArray("TYPE=Ethernet\nDEVICE=eth0\n") << false << QString();
    }
    void keyfiles() {
        QFETCH(QByteArray, keyfile);
        QFETCH(bool, dialup);
        QFETCH(QString, number);
        const KeyfileConnection c = readKeyfile(file(u"conn.nmconnection"_s, keyfile));
        // True even for the row that is no keyfile: it tells that the file could be read, not that
        // it made sense.
        QVERIFY(c.read);
        QCOMPARE(c.dialup, dialup);
        QCOMPARE(c.number, number);
        // A missing number or a connection that is not dial-up is no error, so no reason is given.
        QCOMPARE(c.why, QString());
    }

    // A number with a blank inside leaves the connection dial-up but without a number, and with a
    // reason; a missing file is told apart by read being false.
    void keyfilesThatCannotGiveANumber() {
        const KeyfileConnection bad =
            readKeyfile(file(u"bad.nmconnection"_s, "[connection]\ntype=gsm\n[gsm]\nnumber=12 34\n"));
        QVERIFY(bad.read && bad.dialup);
        QCOMPARE(bad.number, QString());
        QVERIFY2(bad.why.contains(u"is no dial string"_s), qPrintable(bad.why));
        const KeyfileConnection missing = readKeyfile(dir.filePath(u"missing"_s));
        QVERIFY(!missing.read);
        QVERIFY2(missing.why.contains(u"cannot read"_s), qPrintable(missing.why));
    }

    // The system's files and the names in them are UTF-8: a chat script
    // whose folder or name is Japanese is found, and so is a peer file in
    // such a folder.
    void japaneseNamesAreFound_data() {
        QTest::addColumn<QString>("scriptName");
        QTest::addColumn<QString>("peerName");
        QTest::newRow("a chat script in a folder with a Japanese name") << u"接続スクリプト/pap"_s << u"provider"_s;
        QTest::newRow("a chat script with a Japanese name") << u"ダイヤル"_s << u"provider"_s;
        QTest::newRow("a peer file in a folder with a Japanese name, its script beside it")
            << u"プロバイダ/chat"_s << u"プロバイダ/msn"_s;
    }
    void japaneseNamesAreFound() {
        QFETCH(QString, scriptName);
        QFETCH(QString, peerName);
        // mkpath also succeeds for a folder that exists, as in the row where script and peer share
        // one.
        QVERIFY(QDir(dir.path()).mkpath(QFileInfo(dir.filePath(scriptName)).path()));
        QVERIFY(QDir(dir.path()).mkpath(QFileInfo(dir.filePath(peerName)).path()));
        // The dial command stands only in this file, and -T merely fills its \T, so the number can
        // be found only if the script is opened by its Japanese path.
        const QString script = file(scriptName, "ABORT BUSY\n'' ATZ\nOK ATDT\\T\nCONNECT ''\n");
        const QString peer =
            file(peerName, "/dev/ttyS0\nconnect \"/usr/sbin/chat -v -f " + script.toUtf8() + " -T 0120123456\"\n");
        QString why;
        QCOMPARE(peerDialString(peer, why), u"0120123456"_s);
        QCOMPARE(why, QString());
    }

    void wordsOfOptionsAndCommands() {
        QCOMPARE(optionWords(u"connect \"chat -f a\\\"b\" # comment\nuser 'x y'"_s),
                 (QStringList{u"connect"_s, u"chat -f a\"b"_s, u"user"_s, u"x y"_s}));
        // The final '' must survive as an empty word: chat scripts begin with one, and losing it
        // would swap expected and sent texts.
        QCOMPARE(shellWords(u"/usr/sbin/chat -T '01 2' \"\\\"q\" a\\ b ''"_s),
                 (QStringList{u"/usr/sbin/chat"_s, u"-T"_s, u"01 2"_s, u"\"q"_s, u"a b"_s, QString()}));
    }
};

QTEST_GUILESS_MAIN(TestDialSource)
#include "test_dialsource.moc"
