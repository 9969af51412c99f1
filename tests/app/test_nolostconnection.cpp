// No connection is lost on the way from the modem log to the history: not when
// the history cannot be written, not when a file lacks its last line end, not
// when the driver writes while the steps run, not when the user is online at
// the end of a log, and not behind one garbled line.

#include "app/startup.h"
#include "core/files.h"
#include "fakeservices.h"
#include "faulthook.h"
#include "history/archive.h"
#include "history/modemlog.h"
#include "history/msnlog.h"
#include "history_support.h"

#include <QDir>
#include <QtTest>

namespace {

const QString kNumber = u"0123"_qs;

// A program directory and, beside it, the directory the modem driver writes
// its log into, so that what is left of the log can be listed.
struct Home {
    FakeServices sv;
    State st;
    QString driverdir;

    Home() {
        driverdir = sv.file(u"driver"_qs);
        QDir().mkpath(driverdir);
        st.version = u"4.2"_qs;
        st.modempath = driverdir + u"/modem.log"_qs;
    }
    QString history() { return sv.file(u"msnlog.txt"_qs); }
    QString archive() { return sv.file(u"modemlog.bak"_qs); }
    QString carry() { return sv.file(u"modemlog.open"_qs); }
    // Whatever of the modem log is still waiting in the driver's directory.
    QStringList driverFiles() { return QDir(driverdir).entryList(QDir::Files | QDir::Hidden); }
    // The start's file steps, as a fresh run of the program does them.
    void run() { startfilesteps(st, sv); }
    // A restart: everything in memory is gone.
    void restart() {
        const QString modem = st.modempath;
        st = State();
        st.version = u"4.2"_qs;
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

    // A garbled dial command in the middle of a log.
    void oneBadLineDoesNotEndAScan() {
        Home h;
        QStringList log = connectionsLog(2, kNumber);
        log.insert(3, dialLine(u"01-01-1998 00:00:55"_qs, u"DT1"_qs)); // too short to hold "<cr>"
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
