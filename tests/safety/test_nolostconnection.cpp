// No connection is lost on the way from the modem log to the history: not when
// the history cannot be written, not when a file lacks its last line end, not
// when the driver writes while the steps run, not when the user is online at
// the end of a log, and not behind one garbled line.

#include "app/startup.h"
#include "core/files.h"
#include "core/programfiles.h"
#include "fakeservices.h"
#include "faulthook.h"
#include "history/archive.h"
#include "history/modemlog.h"
#include "history/msnlog.h"
#include "history/roadrecord.h"
#include "history_support.h"
#include "programhome.h"

#include <QDir>
#include <QProcess>
#include <QThread>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kNumber = u"0123"_s;

// A program directory and, beside it, the directory the modem driver writes
// its log into, so that what is left of the log can be listed.
struct Home {
    FakeServices sv;
    State st;
    QString driverdir;

    Home() {
        driverdir = sv.file(u"driver"_s);
        QDir().mkpath(driverdir);
        st.version = buildVersion();
        st.modempath = driverdir + u"/modem.log"_s;
    }
    QString history() { return historyFile(sv); }
    QString archive() { return archiveFile(sv); }
    // What the record of the road carries into the next log.
    OpenConnection carried() {
        RoadRecord record;
        return readRoadRecord(sv, record) == RoadRead::Read ? record.open : OpenConnection{};
    }
    // Whatever of the modem log is still waiting in the driver's directory.
    QStringList driverFiles() { return QDir(driverdir).entryList(QDir::Files | QDir::Hidden); }
    // The start's file steps, as a fresh run of the program does them.
    void run() { startfilesteps(st, sv); }
    // A restart: everything in memory is gone.
    void restart() {
        const QString modem = st.modempath;
        st = State();
        st.version = buildVersion();
        st.modempath = modem;
    }
};

QStringList historyOf(const QList<int>& connections) {
    QStringList lines;
    for (int i : connections)
        lines.append(connectionHistoryLine(i, kNumber));
    return lines;
}

} // namespace

class TestNoLostConnection : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { files::setFailHook({}); }

    // The history cannot take the log's connections: the log must survive
    // until it can, and then each connection is counted once.
    void aFailedHistoryAppendKeepsTheModemLog_data() {
        QTest::addColumn<int>("op");
        QTest::newRow("the history cannot be opened (read-only, immutable)") << int(files::Op::Open);
        QTest::newRow("a write to the history fails (full disk)") << int(files::Op::Write);
        QTest::newRow("the history cannot be flushed to disk") << int(files::Op::Sync);
    }
    void aFailedHistoryAppendKeepsTheModemLog() {
        QFETCH(int, op);
        Home h;
        QVERIFY(writeTextLines(h.history(), historyOf({0})));
        QVERIFY(writeTextLines(h.archive(), connectionsLog(1, kNumber)));
        const QStringList log = connectionsLog(3, kNumber).mid(3);
        QVERIFY(writeTextLines(h.st.modempath, log));
        const QByteArray historyBefore = readBytes(h.history());
        const QByteArray archiveBefore = readBytes(h.archive());
        {
            HookGuard guard([&](files::Op o, const QString& p) { return o == files::Op(op) && p == h.history(); });
            h.run();
            h.run(); // the refresh of the first activation fails the same way
        }
        QCOMPARE(readBytes(h.history()), historyBefore);
        QCOMPARE(readBytes(h.archive()), archiveBefore);
        QVERIFY(!h.driverFiles().isEmpty());

        // The fault is gone: the next refresh takes the log's connections.
        h.restart();
        h.run();
        h.run();
        QCOMPARE(fileLines(h.history()), historyOf({0, 1, 2}));
        QCOMPARE(fileLines(h.archive()), connectionsLog(3, kNumber));
        QCOMPARE(h.driverFiles(), QStringList());
    }

    // An append to a file whose last line has no end ends that line first.
    void anAppendNeverGluesLines_data() {
        QTest::addColumn<bool>("toArchive");
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<QByteArray>("kept"); // what stands before the new lines
        QTest::addColumn<bool>("failing");
        const QByteArray line = "hand edited";
        QTest::newRow("a history without a last line end gets CR LF first") << false << line << line + "\r\n" << false;
        QTest::newRow("a history ending in a bare CR gets its LF") << false << line + "\r" << line + "\r\n" << false;
        QTest::newRow("a history ending in a bare LF is left as it is") << false << line + "\n" << line + "\n" << false;
        QTest::newRow("an empty history gets only the new lines") << false << QByteArray() << QByteArray() << false;
        QTest::newRow("an archive without a last line end gets CR LF first") << true << line << line + "\r\n" << false;
        QTest::newRow("an archive ending in a bare CR gets its LF") << true << line + "\r" << line + "\r\n" << false;
        QTest::newRow("a failed append to a history without a line end leaves it as it was")
            << false << line << line << true;
        QTest::newRow("a failed append to an archive without a line end leaves it as it was")
            << true << line << line << true;
    }
    void anAppendNeverGluesLines() {
        QFETCH(bool, toArchive);
        QFETCH(QByteArray, old);
        QFETCH(QByteArray, kept);
        QFETCH(bool, failing);
        Home h;
        const QString target = toArchive ? h.archive() : h.history();
        QVERIFY(writeBytes(target, old));
        QVERIFY(writeTextLines(h.st.modempath, connectionsLog(1, kNumber)));
        {
            // Every write fails once the line end went in.
            int writes = 0;
            HookGuard guard([&](files::Op o, const QString& p) {
                return failing && o == files::Op::Write && p == target && ++writes >= 2;
            });
            readmodemlog(h.st, h.sv);
            appendmsnlog(h.st, h.sv);
            backupmodemlog(h.st, h.sv);
        }
        const QByteArray added = toArchive ? cp932Lines(connectionsLog(1, kNumber)) : cp932Lines(historyOf({0}));
        const QByteArray got = readBytes(target);
        if (failing) {
            QCOMPARE(got, kept);
            return;
        }
        QCOMPARE(got, kept + added);
        // Both the old line and the new ones are whole lines of their own.
        QCOMPARE(splitLines(got).size(), splitLines(old).size() + splitLines(added).size());
    }

    // The user is online when a log ends: the cut comes in a later log.
    void aConnectionOpenAtTheEndOfALogIsNotLost_data() {
        QTest::addColumn<QList<QStringList>>("logs"); // one after the other, a refresh after each
        QTest::addColumn<bool>("restarts");           // the program is started anew between them
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<bool>("carried");                // something is still carried over at the end
        const QStringList c = connectionsLog(2, kNumber); // two of dial, connect, cut
        const QString later = connectLine(u"01-01-1998 00:00:30"_s);
        const QString lateCut = cutLine(u"01-02-1998 00:20:00"_s);
        QTest::newRow("the connection is counted once when its cut comes in the next log")
            << QList<QStringList>{c.mid(0, 2), c.mid(2, 1)} << false << historyOf({0}) << false;
        QTest::newRow("the connection survives a restart of the program before its cut")
            << QList<QStringList>{c.mid(0, 2), c.mid(2, 1)} << true << historyOf({0}) << false;
        QTest::newRow("the number of a dial whose connection comes in the next log is kept")
            << QList<QStringList>{c.mid(0, 1), c.mid(1, 2)} << true << historyOf({0}) << false;
        QTest::newRow("the connection keeps its number and stamp over a log with nothing of it")
            << QList<QStringList>{c.mid(0, 2), {noiseLine(u"01-01-1998 00:00:20"_s)}, c.mid(2, 1)} << true
            << historyOf({0}) << false;
        QTest::newRow("a connection that runs past midnight into the next day's log keeps both stamps")
            << QList<QStringList>{c.mid(0, 2), {lateCut}} << false
            << QStringList{historyText(kNumber, u"1998.01.01"_s, u"00:00:10"_s, u"00:20:00"_s)} << false;
        QTest::newRow("a connection without a dial of its own carried over gets 999999")
            << QList<QStringList>{c.mid(1, 1), c.mid(2, 1)} << false
            << QStringList{connectionHistoryLine(0, u"999999"_s)} << false;
        QTest::newRow("an initialisation in the next log ends the carried connection uncounted, keeping its number")
            << QList<QStringList>{c.mid(0, 2), {initLine(u"01-01-1998 00:00:20"_s), c[2]}} << false << QStringList{}
            << true;
        QTest::newRow("a second connect line in the next log gives the later connect stamp")
            << QList<QStringList>{c.mid(0, 2), {later, c[2]}} << false
            << QStringList{historyText(kNumber, u"1998.01.01"_s, u"00:00:30"_s, u"00:00:50"_s)} << false;
        QTest::newRow("a garbled dial in the next log leaves the carried number")
            << QList<QStringList>{c.mid(0, 2), {dialLine(u"01-01-1998 00:00:20"_s, u"DT1"_s), c[2]}} << true
            << historyOf({0}) << false;
        QTest::newRow("connections before and after the carried one are counted as usual")
            << QList<QStringList>{c.mid(0, 5), c.mid(5)} << true << historyOf({0, 1}) << false;
    }
    void aConnectionOpenAtTheEndOfALogIsNotLost() {
        QFETCH(QList<QStringList>, logs);
        QFETCH(bool, restarts);
        QFETCH(QStringList, history);
        QFETCH(bool, carried);
        Home h;
        QStringList written;
        for (qsizetype i = 0; i < logs.size(); ++i) {
            if (i > 0 && restarts)
                h.restart();
            QVERIFY(writeTextLines(h.st.modempath, logs[i]));
            written += logs[i];
            h.run();
            QCOMPARE(h.driverFiles(), QStringList());
        }
        QCOMPARE(fileLines(h.history()), history);
        QCOMPARE(fileLines(h.archive()), written);
        QCOMPARE(h.carried().carriesSomething(), carried);
        // A rebuild from the archive, which reads all logs as one, gives the
        // same lines.
        readbaklog(h.st, h.sv);
        appendmsnlog(h.st, h.sv);
        QCOMPARE(fileLines(h.history()), history);
    }

    // While it is open, the connection waits in the program directory.
    void theOpenConnectionIsKeptInTheRecordWhileItIsOpen() {
        Home h;
        const QStringList c = connectionsLog(1, kNumber);
        QVERIFY(writeTextLines(h.st.modempath, c.mid(0, 2)));
        h.run();
        QCOMPARE(h.carried(), (OpenConnection{c[1], kNumber}));
        QVERIFY(writeTextLines(h.st.modempath, c.mid(2)));
        h.run();
        QVERIFY(!h.carried().carriesSomething());
    }

    // The driver writes at any moment of a refresh: before the log is taken
    // aside, between the scan and the archive copy, between the copy and the
    // delete. It either opens the log by name for every line, or keeps one
    // descriptor open from before the refresh.
    void aLineWrittenAtAnyMomentOfARefreshIsKept_data() {
        QTest::addColumn<bool>("keepsItOpen");
        QTest::newRow("a driver that opens the log by name for each line") << false;
        QTest::newRow("a driver that keeps the log open") << true;
    }
    void aLineWrittenAtAnyMomentOfARefreshIsKept() {
        QFETCH(bool, keepsItOpen);
        const QStringList all = connectionsLog(3, kNumber);
        const QStringList before = all.mid(0, 5); // the second connection is still open
        const QStringList during = all.mid(5);    // its cut and the third connection
        int operations = 0;
        {
            Home h;
            QVERIFY(writeTextLines(h.st.modempath, before));
            HookGuard guard([&](files::Op, const QString&) {
                ++operations;
                return false;
            });
            h.run();
        }
        QVERIFY(operations > 5);
        for (int n = 1; n <= operations; ++n) {
            Home h;
            QVERIFY(writeTextLines(h.st.modempath, before));
            QFile open(h.st.modempath);
            if (keepsItOpen)
                QVERIFY(open.open(QIODevice::Append | QIODevice::Unbuffered));
            auto write = [&](const QString& line) {
                if (keepsItOpen) {
                    open.write(cp932Lines({line}));
                    return;
                }
                QFile byName(h.st.modempath);
                QVERIFY(byName.open(QIODevice::Append));
                byName.write(cp932Lines({line}));
            };
            {
                int count = 0;
                HookGuard guard([&](files::Op, const QString&) {
                    if (++count == n)
                        for (const QString& line : during)
                            write(line);
                    return false;
                });
                h.run();
                // A run that kept the log for its writer has fewer operations;
                // then the lines come right after it.
                if (count < n)
                    for (const QString& line : during)
                        write(line);
            }
            const QString where = u"lines written at operation "_s + QString::number(n);
            // The driver closes the log; the next refreshes take the rest.
            open.close();
            h.run();
            h.run();
            QVERIFY2(fileLines(h.archive()) == all, qPrintable(where));
            QVERIFY2(fileLines(h.history()) == historyOf({0, 1, 2}), qPrintable(where));
            QVERIFY2(h.driverFiles().isEmpty(), qPrintable(where));
            QVERIFY2(!h.carried().carriesSomething(), qPrintable(where));
        }
    }

    // A real writer process appends to the log while the steps run again and
    // again, with restarts of the program between them. The writer waits for
    // a go before each burst of lines and the refresh starts right after it,
    // so every refresh races a burst however loaded the machine is.
    void aWriterProcessLosesNoLine_data() {
        QTest::addColumn<QString>("script");
        QTest::newRow("a writer that opens the log by name for each line")
            << u"exec 4<&0; n=0; while IFS= read -r l; do"
               " if [ $((n % 20)) -eq 0 ]; then read -r go <&4 || exit 1; fi;"
               " printf '%s\n' \"$l\" >> \"$2\"; n=$((n+1)); done < \"$1\""_s;
        QTest::newRow("a writer that keeps the log open")
            << u"exec 3>>\"$2\" 4<&0; n=0; while IFS= read -r l; do"
               " if [ $((n % 20)) -eq 0 ]; then read -r go <&4 || exit 1; fi;"
               " printf '%s\n' \"$l\" >&3; n=$((n+1)); done < \"$1\""_s;
    }
    void aWriterProcessLosesNoLine() {
        QFETCH(QString, script);
        Home h;
        constexpr int kConnections = 300;
        const QStringList lines = connectionsLog(kConnections, kNumber);
        const QString source = h.sv.file(u"source.txt"_s);
        QVERIFY(writeTextLines(source, lines)); // each line read keeps its CR
        QProcess writer;
        writer.start(u"sh"_s, {u"-c"_s, script, u"sh"_s, source, h.st.modempath});
        QVERIFY(writer.waitForStarted());
        const qsizetype bursts = (lines.size() + 19) / 20;
        for (qsizetype burst = 0; burst < bursts; ++burst) {
            writer.write("\n");
            QVERIFY(writer.waitForBytesWritten(5000));
            h.run();
            if (burst % 3 == 2)
                h.restart();
        }
        writer.closeWriteChannel();
        QVERIFY(writer.waitForFinished(30000));
        QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
        for (int more = 0; more < 4 && !h.driverFiles().isEmpty(); ++more)
            h.run();
        QCOMPARE(fileLines(h.archive()), lines);
        QList<int> all;
        for (int i = 0; i < kConnections; ++i)
            all.append(i);
        QCOMPARE(fileLines(h.history()), historyOf(all));
        QCOMPARE(h.driverFiles(), QStringList());
        QVERIFY(!h.carried().carriesSomething());
    }

    // The log is deleted under a lease that tells whether a writer has it
    // open. A writer that opens it just then makes the kernel signal the
    // program, which must not end it.
    void aWriterOpeningTheLogWhileItIsDeletedDoesNotEndTheProgram() {
        Home h;
        QVERIFY(writeTextLines(h.st.modempath, connectionsLog(1, kNumber)));
        const QString taken = takenPath(h.st.modempath);
        QProcess writer;
        {
            HookGuard guard([&](files::Op o, const QString& p) {
                if (o == files::Op::Remove && p == taken && writer.state() == QProcess::NotRunning) {
                    writer.start(u"sh"_s, {u"-c"_s, u"exec 3>>\"$1\""_s, u"sh"_s, taken});
                    writer.waitForStarted();
                    QThread::msleep(300); // the writer's open waits for the lease, which is signalled
                }
                return false;
            });
            h.run();
        }
        QVERIFY(writer.waitForFinished(60000));
        QCOMPARE(fileLines(h.history()), historyOf({0}));
    }

    // A garbled dial command in the middle of a log.
    void oneBadLineDoesNotEndAScan() {
        Home h;
        QStringList log = connectionsLog(2, kNumber);
        log.insert(3, dialLine(u"01-01-1998 00:00:55"_s, u"DT1"_s)); // too short to hold "<cr>"
        QVERIFY(writeTextLines(h.st.modempath, log));
        h.run();
        QCOMPARE(fileLines(h.history()), historyOf({0, 1}));
        QCOMPARE(fileLines(h.archive()), log);
        // A rebuild from the archive finds the same.
        readbaklog(h.st, h.sv);
        appendmsnlog(h.st, h.sv);
        QCOMPARE(fileLines(h.history()), historyOf({0, 1}));
    }
};

QTEST_GUILESS_MAIN(TestNoLostConnection)
#include "test_nolostconnection.moc"
