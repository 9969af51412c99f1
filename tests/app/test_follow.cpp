// The follow forms end to end, with the real program in a scratch home: the
// hooks' state folder and the modem log named by a scratch configuration,
// connections written as the hooks write them, the lines read as they come,
// and the desktop warnings read back from a private session bus.

#include "app/liveconnection.h"
#include "core/codec.h"
#include "core/connectionstate.h"
#include "core/modemlogformat.h"
#include "core/text.h"
#include "programhome.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <cstring>
#include <functional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kNumber = u"0120123456"_s;

// The log's stamp of a moment, with its hundredths: "12-20-2026 21:03:12.00".
QString stamp(const QDateTime& at) {
    return at.toString(modemline::kStampFormat.toString()) + u".00"_s;
}

// A connection's lines as the hooks append them at its end: the dial, the
// connect and the cut, CP932 with CR LF.
QByteArray connectionLines(const QDateTime& start, qint64 seconds) {
    const QString s = stamp(start) + u" - "_s;
    const QStringList lines{s + modemline::kInitialising.toString(), s + u"受信 : ATDT"_s + kNumber + u"<cr>"_s,
                            s + u"115200 bps で接続が確立しました。"_s,
                            stamp(start.addSecs(seconds)) + u" - "_s + modemline::kCutting.toString()};
    QByteArray bytes;
    for (const QString& l : lines)
        bytes += encodeCp932(l) + "\r\n";
    return bytes;
}

// The scratch world of one follow: a home with its settings, the hooks'
// configuration naming a state folder and a log of the home.
struct World {
    ProgramHome home;
    QString state = home.path(u"state"_s);
    QString log = home.path(u"modemlog.txt"_s);
    QString conf = home.path(u"modemlog.conf"_s);
    QDateTime started; // the open connection's start

    explicit World(const QString& more = {}) {
        QDir().mkpath(state);
        QFile c(conf);
        if (c.open(QIODevice::WriteOnly))
            c.write((u"state="_s + state + u"\nlog="_s + log + u'\n').toUtf8());
        home.writeSettings({.modem = log, .telno = kNumber, .more = more});
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment env = home.environment();
        env.insert(u"DOZU32_MODEMLOG_CONF"_s, conf);
        return env;
    }

    // The state file of a connection to the chosen number that came up
    // `ago` seconds back, on this boot's clock.
    bool open(int ago) {
        const LiveClock clock;
        started = QDateTime::currentDateTime().addSecs(-ago);
        started.setTime(QTime(started.time().hour(), started.time().minute(), started.time().second()));
        ConnectionState c;
        c.interface = u"ppp0"_s;
        c.number = kNumber;
        c.bps = u"115200"_s;
        c.stamp = stamp(started);
        c.started = started;
        c.boottimeNs = clock.boottimeNs() - qint64(ago) * 1000000000;
        c.bootId = clock.bootId();
        QSaveFile f(state + u"/ppp0.state"_s);
        return f.open(QIODevice::WriteOnly) && f.write(stateText(c)) >= 0 && f.commit();
    }

    // The connection's end as the hooks write it: the whole connection
    // appended to the log, then its state file removed.
    bool close(qint64 seconds) {
        QFile f(log);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(connectionLines(started, seconds)) < 0)
            return false;
        f.close();
        return QFile::remove(state + u"/ppp0.state"_s);
    }

    bool appendFinished(const QDateTime& start, qint64 seconds) {
        QFile f(log);
        return f.open(QIODevice::WriteOnly | QIODevice::Append) && f.write(connectionLines(start, seconds)) >= 0;
    }
};

// A running follow whose lines are read as they come.
struct Follower {
    QProcess p;

    Follower(const World& w, const QStringList& args, const QList<std::pair<QString, QString>>& more = {}) {
        QProcessEnvironment env = w.environment();
        for (const auto& [name, value] : more)
            env.insert(name, value);
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(w.home.root());
        p.start(programBinary(), args);
        p.waitForStarted();
    }
    ~Follower() {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
        }
    }

    // The next line, or an empty one when none came within the wait.
    QString line(int waitMs = 20000) {
        QDeadlineTimer deadline(waitMs);
        while (!p.canReadLine() && !deadline.hasExpired() && p.state() == QProcess::Running)
            p.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        if (!p.canReadLine())
            return {};
        return QString::fromUtf8(p.readLine()).chopped(1);
    }

    // Lines until one `matches`; empty when none did in time.
    QString lineWhere(const std::function<bool(const QString&)>& matches, QStringList* seen = nullptr) {
        for (int i = 0; i < 60; ++i) {
            const QString l = line();
            if (l.isEmpty())
                return {};
            if (seen)
                seen->append(l);
            if (matches(l))
                return l;
        }
        return {};
    }

    // Ends it with SIGTERM; its exit status, -1 when it did not end by itself.
    int terminate() {
        p.terminate();
        if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit)
            return -1;
        return p.exitCode();
    }
};

// The --oneline line of a run once, without its end.
QString onceLine(const World& w) {
    const ProgramRun once = w.home.run({u"--oneline"_s}, {.set = {{u"DOZU32_MODEMLOG_CONF"_s, w.conf}}});
    return once.status == 0 ? QString::fromUtf8(once.output).chopped(1) : QString();
}

bool isLive(const QString& line) {
    return line.contains(u"接続中"_s);
}

QString total(qint64 seconds) {
    return u" 合計 "_s + durtext(fixedSeconds(seconds)) + u' ';
}

// A private session bus with nothing on it but what the test starts: no
// service directories, so no notification daemon is started by the bus on
// the first call.
QString writeBusConfig(const ProgramHome& home) {
    const QString path = home.path(u"bus.conf"_s);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>session</type><listen>unix:tmpdir=" +
            QFile::encodeName(home.root()) +
            "</listen><auth>EXTERNAL</auth>"
            "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
            "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    return path;
}

bool haveTools(const QStringList& tools, QString& missing) {
    for (const QString& t : tools)
        if (QStandardPaths::findExecutable(t).isEmpty()) {
            missing = t;
            return false;
        }
    return true;
}

} // namespace

class TestFollow : public QObject {
    Q_OBJECT

private slots:
    // The real program refuses a wrong combination in one line with status 2.
    void aWrongCombinationIsAWrongArgument() {
        ProgramHome home;
        const ProgramRun r = home.run({u"--csv"_s, u"--follow"_s});
        QVERIFY(r.finished);
        QCOMPARE(r.status, 2);
        QVERIFY(r.output.isEmpty());
        QCOMPARE(r.errors.count('\n'), 1);
        QVERIFY2(r.errors.contains("--follow"), r.errors.constData());
    }

    // Idle, then a line each second while the connection is open, then the
    // connection counted once the file steps read it; SIGTERM ends it with 0.
    void theOneLineFollowsAConnection() {
        World w;
        Follower f(w, {u"--oneline"_s, u"--follow"_s});
        const QString idle = f.line();
        QVERIFY2(idle.contains(total(0)) && !isLive(idle), qPrintable(idle));

        QVERIFY(w.open(5));
        const QString first = f.lineWhere(isLive);
        QVERIFY2(first.startsWith(idle + u" 接続中 "_s), qPrintable(first));
        const QString second = f.line();
        QVERIFY2(isLive(second) && second != first, qPrintable(second));
        QVERIFY(second.startsWith(idle));

        QVERIFY(w.close(9));
        QStringList seen;
        const QString counted = f.lineWhere([](const QString& l) { return !isLive(l); }, &seen);
        QVERIFY2(counted.contains(total(9)), qPrintable(seen.join(u'\n')));
        QVERIFY2(counted.contains(u"残り "_s + durtext(fixedSeconds(7200 - 9))), qPrintable(counted));

        QCOMPARE(f.terminate(), 0);
        QVERIFY2(f.p.readAllStandardOutput().isEmpty(), "a line after the counted one, with nothing changed");
    }

    // One compact object a line: the keys of --json and a live object
    // counting the open connection, null once it is gone.
    void theJsonLinesCarryTheLiveFigures() {
        World w;
        QVERIFY(w.open(30));
        ProgramHome& home = w.home;
        Follower f(w, {u"--json"_s, u"--follow"_s});
        QJsonParseError error{};
        const QJsonObject first = QJsonDocument::fromJson(f.line().toUtf8(), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonObject live = first[u"live"_s].toObject();
        QCOMPARE(live[u"interface"_s].toString(), u"ppp0"_s);
        QCOMPARE(live[u"number"_s].toString(), kNumber);
        QVERIFY(live[u"in_period"_s].toBool());
        const int running = live[u"running_seconds"_s].toInt();
        QVERIFY2(running >= 30 && running < 120, qPrintable(QString::number(running)));
        // Nothing finished yet: the period's time is the open connection's.
        QCOMPARE(live[u"total_seconds"_s].toInt(), running);
        QCOMPARE(live[u"left_seconds"_s].toInt(), 7200 - running);
        QCOMPARE(live[u"over_seconds"_s].toInt(), 0);
        QCOMPARE(live[u"charge_cents"_s].toInt(), 1200);
        QVERIFY(live[u"text"_s].toString().startsWith(u"接続中 "_s));
        QCOMPARE(first[u"total_seconds"_s].toInt(), 0);

        const QJsonObject next = QJsonDocument::fromJson(f.line().toUtf8()).object();
        QVERIFY(next[u"live"_s].toObject()[u"running_seconds"_s].toInt() > running);

        QVERIFY(QFile::remove(w.state + u"/ppp0.state"_s));
        const QString gone = f.lineWhere([](const QString& l) { return l.contains(u"\"live\":null"_s); });
        QVERIFY(!gone.isEmpty());
        QCOMPARE(f.terminate(), 0);

        // The same keys as the report's own --json, the live one and a bar's.
        const ProgramRun once = home.run({u"--json"_s}, {.set = {{u"DOZU32_MODEMLOG_CONF"_s, w.conf}}});
        QCOMPARE(once.status, 0);
        QStringList keys = QJsonDocument::fromJson(once.output).object().keys();
        keys << u"live"_s << u"text"_s << u"tooltip"_s << u"class"_s << u"percentage"_s;
        keys.sort();
        QCOMPARE(first.keys(), keys);
    }

    // Each JSON line is what a status bar's JSON module reads as it comes
    // (waybar's "return-type": "json"), with no adapter between: the one
    // line as --oneline prints it, the lists' lines, the state in a word and
    // the allowance used, counting the open connection.
    void theJsonLinesAreWhatABarReads_data() {
        QTest::addColumn<int>("finished"); // seconds connected today before the follow starts
        QTest::addColumn<int>("ago");      // the open connection came up this long ago; -1 for none
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("percentage");
        QTest::newRow("idle, within the allowance") << 0 << -1 << u"within"_s << 0;
        QTest::newRow("connected, within the allowance") << 1800 << 30 << u"connected"_s << 25;
        QTest::newRow("idle, 20 minutes left: under the first warning's 30") << 6000 << -1 << u"warning"_s << 83;
        QTest::newRow("connected past the allowance") << 7180 << 60 << u"over"_s << 100;
    }
    void theJsonLinesAreWhatABarReads() {
        QFETCH(int, finished);
        QFETCH(int, ago);
        QFETCH(QString, state);
        QFETCH(int, percentage);
        World w;
        if (finished > 0)
            QVERIFY(w.appendFinished(QDateTime(QDate::currentDate(), QTime(0, 0, 1)), finished));
        if (ago >= 0)
            QVERIFY(w.open(ago));
        Follower f(w, {u"--json"_s, u"--follow"_s});
        QJsonParseError error{};
        const QJsonObject line = QJsonDocument::fromJson(f.line().toUtf8(), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(line[u"class"_s].toString(), state);
        QCOMPARE(line[u"percentage"_s].toVariant().typeId(), QMetaType::LongLong);
        // The open connection's first seconds may pass the next whole percent.
        const int used = line[u"percentage"_s].toInt();
        QVERIFY2(used == percentage || (ago >= 0 && used == percentage + 1), qPrintable(QString::number(used)));
        QCOMPARE(f.terminate(), 0);
        // The text is the --oneline line, with the live text while connected.
        const QString text = line[u"text"_s].toString();
        const QString live = ago >= 0 ? u" "_s + line[u"live"_s][u"text"_s].toString() : QString();
        QCOMPARE(text, onceLine(w) + live);
        QStringList tooltip = line[u"tooltip"_s].toString().split(u'\n');
        if (ago >= 0) {
            // First how long, the time left or over and the charge, counting the connection.
            QVERIFY2(tooltip.first().startsWith(u"接続中 "_s), qPrintable(line[u"tooltip"_s].toString()));
            tooltip = tooltip.mid(3);
        }
        QStringList lists;
        for (const QString& list : {u"list1"_s, u"list2"_s})
            for (const QJsonValue& l : line[list].toArray())
                lists << l.toString();
        QCOMPARE(tooltip, lists);
    }

    // While another copy keeps the files the line a bar reads says so
    // ("busy", the figures the last ones read), and the next refresh after
    // the copy let go counts what came meanwhile.
    void aBarIsToldWhileAnotherCopyKeepsTheFiles() {
        if (QStandardPaths::findExecutable(u"flock"_s).isEmpty())
            QSKIP("needs flock (package util-linux)");
        World w;
        Follower f(w, {u"--json"_s, u"--follow"_s});
        const auto classOf = [](const QString& l) {
            return QJsonDocument::fromJson(l.toUtf8())[u"class"_s].toString();
        };
        QCOMPARE(classOf(f.line()), u"within"_s);
        QProcess holder;
        holder.start(u"flock"_s, {w.home.lock(), u"-c"_s, u"echo held; read -r end"_s});
        QVERIFY(holder.waitForReadyRead(20000));
        QCOMPARE(holder.readLine(), QByteArray("held\n"));
        QVERIFY(w.appendFinished(QDateTime(QDate::currentDate(), QTime(0, 0, 1)), 600));
        const QString busy = f.line();
        QCOMPARE(classOf(busy), u"busy"_s);
        QCOMPARE(QJsonDocument::fromJson(busy.toUtf8())[u"total_seconds"_s].toInt(), 0);
        // Its input ended, the holder lets go.
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(20000));
        const QString counted = f.line();
        QCOMPARE(classOf(counted), u"within"_s);
        QCOMPARE(QJsonDocument::fromJson(counted.toUtf8())[u"total_seconds"_s].toInt(), 600);
        QCOMPARE(f.terminate(), 0);
    }

    // A reader that goes away ends the follow with status 0, whether it
    // was printing every second or waiting for a change, in both forms.
    void aReaderGoneEndsTheFollow_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("lines");
        QTest::newRow("three lines read while connected") << u"--oneline"_s << true << 3;
        QTest::newRow("the one line read while idle") << u"--oneline"_s << false << 1;
        QTest::newRow("a bar's JSON: the one line read while idle") << u"--json"_s << false << 1;
    }
    void aReaderGoneEndsTheFollow() {
        QFETCH(QString, form);
        QFETCH(bool, connected);
        QFETCH(int, lines);
        World w;
        if (connected)
            QVERIFY(w.open(5));
        QProcess sh;
        sh.setProcessEnvironment(w.environment());
        sh.start(u"bash"_s, {u"-c"_s, u"\"$0\" \"$2\" --follow | head -n \"$1\"; echo \"status ${PIPESTATUS[0]}\""_s,
                             programBinary(), QString::number(lines), form});
        QVERIFY(sh.waitForFinished(30000));
        const QStringList out = QString::fromUtf8(sh.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(out.size(), lines + 1);
        QCOMPARE(out.last(), u"status 0"_s);
        QCOMPARE(isLive(out.first()), connected);
    }

    // A bar that reads through a socket (or a journal's stream) and goes
    // away while the follow waits idle ends it too, at once.
    void aSocketClosedWhileIdleEndsTheFollow() {
        World w;
        int pair[2];
        QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
        QProcess p;
        p.setProcessEnvironment(w.environment());
        p.setWorkingDirectory(w.home.root());
        const int childEnd = pair[1];
        p.setChildProcessModifier([childEnd] { ::dup2(childEnd, STDOUT_FILENO); });
        p.start(programBinary(), {u"--json"_s, u"--follow"_s});
        QVERIFY(p.waitForStarted());
        ::close(pair[1]);
        QByteArray line;
        char c = 0;
        while (line.size() < 1 << 20 && ::read(pair[0], &c, 1) == 1 && c != '\n')
            line += c;
        QVERIFY2(QJsonDocument::fromJson(line)[u"live"_s].isNull(), line.constData());
        ::close(pair[0]);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
    }

    // With nothing changed, a change notice runs the file steps and writes
    // nothing: no file of the home is written, renamed or removed.
    void anIdleFollowWritesNothing() {
        QString missing;
        if (!haveTools({u"strace"_s}, missing))
            QSKIP("strace is not installed");
        World w;
        QVERIFY(w.appendFinished(QDateTime::currentDateTime().addSecs(-600), 60));
        const QString trace = w.home.path(u"trace"_s);
        QProcess p;
        p.setProcessEnvironment(w.environment());
        p.start(u"strace"_s, {u"-f"_s, u"-y"_s, u"-o"_s, trace, u"-e"_s,
                              u"trace=write,pwrite64,writev,rename,renameat,renameat2,unlink,unlinkat,ftruncate"_s,
                              programBinary(), u"--oneline"_s, u"--follow"_s});
        QVERIFY(p.waitForReadyRead(30000));
        QVERIFY(p.readLine().contains(total(60).toUtf8()));
        // The start's steps archived the log; what they wrote is traced
        // before this mark, and only what follows it counts.
        QTRY_VERIFY_WITH_TIMEOUT(QFile(trace).size() > 0, 10000);
        const qint64 mark = QFileInfo(trace).size();
        // A notice in the log's folder, and one on the state folder.
        QFile(w.home.path(u"unrelated.txt"_s)).open(QIODevice::WriteOnly);
        QFile(w.state + u"/ppp1.tmp"_s).open(QIODevice::WriteOnly);
        // The steps run a moment after the notice; their lock is then free.
        QTest::qWait(3000);
        // The program, not strace, gets the signal; strace ends with it.
        QFile children(u"/proc/%1/task/%1/children"_s.arg(p.processId()));
        QVERIFY(children.open(QIODevice::ReadOnly));
        const qint64 program = children.readAll().trimmed().toLongLong();
        QVERIFY(program > 0);
        QVERIFY(::kill(pid_t(program), SIGTERM) == 0);
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 0);
        QFile t(trace);
        QVERIFY(t.open(QIODevice::ReadOnly));
        // The mark may fall inside a line strace was writing: that line was
        // begun before the mark, and is not counted.
        t.seek(mark - 1);
        QByteArray after = t.readAll();
        after = after.startsWith('\n') ? after.mid(1) : after.mid(after.indexOf('\n') + 1);
        QStringList writes;
        for (const QByteArray& l : after.split('\n')) {
            // A call another thread cut in on is judged by its first line,
            // which names the file; its "resumed" line names none.
            if (l.contains("resumed>"))
                continue;
            // The event loop's own wake-ups write to an eventfd, and a
            // sanitized build's runtime probes memory through pipes of its
            // own: neither is a file. strace notes the signal that ended it.
            if (l.isEmpty() || l.contains("anon_inode:[eventfd]") || l.contains("<pipe:[") || l.contains("SIGTERM") ||
                l.contains("+++"))
                continue;
            writes.append(QString::fromUtf8(l));
        }
        QVERIFY2(writes.isEmpty(), qPrintable(writes.join(u'\n')));
    }

    // The warning of 30 minutes left goes to a real notification daemon on
    // a private bus, read back from the bus; it is sent once.
    void theWarningReachesTheNotificationDaemon() {
        QString missing;
        if (!haveTools({u"dbus-run-session"_s, u"dbus-monitor"_s, u"dbus-send"_s, u"dunst"_s, u"Xvfb"_s}, missing))
            QSKIP(qPrintable(missing + u" is not installed"_s));
        const QDateTime now = QDateTime::currentDateTime();
        const QDateTime earlier = now.addSecs(-7000);
        if (earlier.date() != now.date())
            QSKIP("too close to midnight for a connection of today that ended before this one");
        World w;
        // 1 h 40 min finished: with the open connection's time under 30 minutes are left.
        QVERIFY(w.appendFinished(earlier, 6000));
        QVERIFY(w.open(5));
        const QString busConf = writeBusConfig(w.home);
        const QString monitor = w.home.path(u"monitor.txt"_s);
        // An X display of its own for the daemon, which draws on X.
        const QString display = u":"_s + QString::number(100 + QCoreApplication::applicationPid() % 400);
        QProcess x;
        x.start(u"Xvfb"_s, {display, u"-nolisten"_s, u"tcp"_s});
        QVERIFY(x.waitForStarted());
        const QString script = uR"sh(
            DISPLAY="$2" dunst >"$1.dunst" 2>&1 & daemon=$!
            for i in $(seq 100); do
                dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
                    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications 2>/dev/null |
                    grep -q true && break
                sleep 0.1
            done
            dbus-monitor --session "interface='org.freedesktop.Notifications',member='Notify'" >"$1" & watch=$!
            sleep 0.5
            "$0" --follow --notify & follow=$!
            for i in $(seq 200); do grep -q Notify "$1" && break; sleep 0.1; done
            sleep 2
            kill -TERM $follow; wait $follow; echo "status $?"
            kill $watch $daemon
        )sh"_s;
        QProcess bus;
        bus.setProcessEnvironment(w.environment());
        bus.start(u"dbus-run-session"_s, {u"--config-file="_s + busConf, u"--"_s, u"bash"_s, u"-c"_s, script,
                                          programBinary(), monitor, display});
        const bool ended = bus.waitForFinished(60000);
        x.terminate();
        x.waitForFinished();
        QVERIFY(ended);
        const QByteArray said = bus.readAllStandardOutput();
        QVERIFY2(said.contains("status 0"), (said + bus.readAllStandardError()).constData());
        QFile m(monitor);
        QVERIFY(m.open(QIODevice::ReadOnly));
        const QString calls = QString::fromUtf8(m.readAll());
        QCOMPARE(calls.count(u"member=Notify"_s), 1);
        QVERIFY2(calls.contains(u"string \"Dozu32 For msn\""_s), qPrintable(calls));
        static const QRegularExpression summary(u"string \"Dozu32: 残り時間 (\\d+)分(\\d+)秒\""_s);
        const auto s = summary.match(calls);
        QVERIFY2(s.hasMatch(), qPrintable(calls));
        QVERIFY(s.captured(1).toInt() < 30);
        QVERIFY2(calls.contains(u"string \"接続中 "_s) && calls.contains(u"合計料金 $12.00\""_s), qPrintable(calls));
        // The 30 minutes' threshold is recorded as warned of.
        QFile ini(w.home.settingsFile());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY2(ini.readAll().contains("warned="), "no warning recorded");
    }

    // No notification service on the bus: nothing is sent, the follow runs
    // on and ends with 0, and says so in one line at most.
    void noNotificationServiceFailsNothing() {
        QString missing;
        if (!haveTools({u"dbus-run-session"_s}, missing))
            QSKIP("dbus-run-session is not installed");
        World w;
        QVERIFY(w.appendFinished(QDateTime::currentDateTime().addSecs(-6100), 6000));
        QVERIFY(w.open(5));
        const QString script = uR"sh(
            "$0" --oneline --follow --notify >"$1" 2>"$1.err" & follow=$!
            for i in $(seq 100); do [ "$(wc -l <"$1")" -ge 3 ] && break; sleep 0.1; done
            kill -TERM $follow; wait $follow; echo "status $?"
        )sh"_s;
        const QString out = w.home.path(u"out.txt"_s);
        QProcess bus;
        bus.setProcessEnvironment(w.environment());
        bus.start(u"dbus-run-session"_s, {u"--config-file="_s + writeBusConfig(w.home), u"--"_s, u"bash"_s, u"-c"_s,
                                          script, programBinary(), out});
        QVERIFY(bus.waitForFinished(60000));
        QVERIFY2(bus.readAllStandardOutput().contains("status 0"), bus.readAllStandardError().constData());
        QFile o(out);
        QVERIFY(o.open(QIODevice::ReadOnly));
        QVERIFY(o.readAll().count('\n') >= 3);
        QFile e(out + u".err"_s);
        QVERIFY(e.open(QIODevice::ReadOnly));
        const QByteArray errors = e.readAll();
        QVERIFY2(errors.count("desktop warnings") == 1, errors.constData());
    }

    // A session bus that takes the connection and never answers (a bus
    // frozen under load, or a socket left by something else): the warning
    // due at once costs no line, the lines go on every second, and SIGTERM
    // ends the follow with 0.
    void aBusThatNeverAnswersFreezesNothing() {
        World w;
        QVERIFY(w.appendFinished(QDateTime::currentDateTime().addSecs(-6100), 6000));
        QVERIFY(w.open(5));
        // Listening is all it does: the system takes the connection in,
        // and nothing ever reads or answers it.
        const QByteArray socketPath = QFile::encodeName(w.home.path(u"silent-bus"_s));
        const int silent = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(silent >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        QVERIFY(socketPath.size() < qsizetype(sizeof address.sun_path));
        std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
        QCOMPARE(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        QCOMPARE(::listen(silent, 8), 0);
        Follower f(w, {u"--oneline"_s, u"--follow"_s, u"--notify"_s},
                   {{u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + QFile::decodeName(socketPath)}});
        QStringList lines;
        for (int i = 0; i < 3; ++i)
            lines << f.line();
        for (const QString& l : std::as_const(lines))
            QVERIFY2(isLive(l), qPrintable(lines.join(u'\n')));
        QCOMPARE(f.terminate(), 0);
        ::close(silent);
    }
};

QTEST_GUILESS_MAIN(TestFollow)
#include "test_follow.moc"
