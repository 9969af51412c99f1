// The archive of every modem log read, the deletion of the log only after its
// lines are safely archived, and the rebuild of the history from the archive.

#include "core/files.h"
#include "fakeservices.h"
#include "faulthook.h"
#include "history/archive.h"
#include "history/modemlog.h"
#include "history/msnlog.h"
#include "history/roadrecord.h"
#include "history_support.h"

#include <QDir>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the archive and rebuild functions on real files in the fake program directory and compares
// the bytes or lines left behind. In one direction readmodemlog takes the log aside, appendmsnlog
// writes its connections to the history, and backupmodemlog adds the log to modemlog.bak and
// deletes it. In the other, readbaklog scans modemlog.bak and appendmsnlog writes what it found.
// State carries the paths and records between these calls, so their order matters.
QStringList historyOfConnections(int from, int to) {
    return connectionHistoryLines(from, to, u"0123"_s);
}

// Gives lines numbered 0999 and dated 1996.05.01 onwards, which cannot equal the connection lines
// with number 0123. A shorter list is the start of a longer one: oldHistory(1) is the first line
// of oldHistory(5).
QStringList oldHistory(int count) {
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines.append(
            historyText(u"0999"_s, u"1996.05.%1"_s.arg(i + 1, 2, 10, QChar(u'0')), u"10:00:00"_s, u"11:00:00"_s));
    return lines;
}

} // namespace

class TestArchive : public QObject {
    Q_OBJECT
private slots:
    void withoutAModemLogOnlyTheArchiveIsCreated() {
        FakeServices sv;
        State st;
        backupmodemlog(st, sv);
        // Hidden files are listed too, so a leftover temporary file would fail the comparison.
        QCOMPARE(QDir(sv.programDir()).entryList(QDir::Files | QDir::Hidden), QStringList{u"modemlog.bak"_s});
        QCOMPARE(readBytes(sv.file(u"modemlog.bak"_s)), QByteArray());

        // A log that is set but missing changes nothing either.
        QVERIFY(writeBytes(sv.file(u"modemlog.bak"_s), "kept\r\n"));
        st.modempath = sv.file(u"gone.log"_s);
        backupmodemlog(st, sv);
        QCOMPARE(readBytes(sv.file(u"modemlog.bak"_s)), QByteArray("kept\r\n"));
        QVERIFY(sv.messages.isEmpty());
    }

    void theLogIsCopiedByteForByteThenDeleted() {
        FakeServices sv;
        State st;
        st.modempath = sv.file(u"modem.log"_s);
        QVERIFY(writeBytes(sv.file(u"modemlog.bak"_s), "earlier\r\n"));
        // LF and CR LF ends, bytes that are no CP932, a last line without an end.
        QVERIFY(writeBytes(st.modempath, "one\ntwo \x85\x40\r\nthree"));
        // The log has to be taken aside and the history written before the archive step. None of
        // these three lines is a connection, so no records are involved.
        readmodemlog(st, sv);
        appendmsnlog(st, sv);
        backupmodemlog(st, sv);
        // Only the line ends may change: the bare LF after "one" becomes CR LF and "three" gains
        // one, while the bytes 85 40 pass through undecoded.
        QCOMPARE(readBytes(sv.file(u"modemlog.bak"_s)), QByteArray("earlier\r\none\r\ntwo \x85\x40\r\nthree\r\n"));
        QVERIFY(!QFile::exists(st.modempath));
        QVERIFY(!QFile::exists(takenPath(st.modempath)));
        QVERIFY(sv.messages.isEmpty());
    }

    void aFailedArchiveKeepsTheLog_data() {
        QTest::addColumn<int>("op");
        QTest::newRow("the archive cannot be opened") << int(files::Op::Open);
        QTest::newRow("a write to the archive fails") << int(files::Op::Write);
        QTest::newRow("the archive cannot be flushed to disk") << int(files::Op::Sync);
    }
    void aFailedArchiveKeepsTheLog() {
        QFETCH(int, op);
        FakeServices sv;
        State st;
        st.modempath = sv.file(u"modem.log"_s);
        const QString archive = sv.file(u"modemlog.bak"_s);
        QVERIFY(writeBytes(archive, "earlier\r\n"));
        QVERIFY(writeBytes(st.modempath, "one\r\ntwo\r\n"));
        readmodemlog(st, sv);
        appendmsnlog(st, sv);
        {
            // Returning true makes the operation fail. The hook matches the archive's path alone,
            // so the taken log stays readable, and the inner block removes the hook before the
            // results are read.
            HookGuard guard([&](files::Op o, const QString& p) { return o == files::Op(op) && p == archive; });
            backupmodemlog(st, sv);
        }
        // Still there, taken aside for the next refresh.
        QCOMPARE(readBytes(takenPath(st.modempath)), QByteArray("one\r\ntwo\r\n"));
        // In the flush case the new lines may already have been written, so this also demands that
        // they are taken out again. Otherwise the next refresh would archive them twice.
        QCOMPARE(readBytes(archive), QByteArray("earlier\r\n"));
        QVERIFY(sv.messages.isEmpty());
    }

    // readbaklog then appendmsnlog, as the version check runs them.
    void rebuild_data() {
        QTest::addColumn<int>("archived"); // connections in the archive; -1: no archive
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<bool>("historyPresent");
        QTest::addColumn<bool>("previousPresent");
        QTest::addColumn<QStringList>("wantHistory");
        QTest::addColumn<QStringList>("wantPrevious");

        QTest::newRow("two connections and five lines: the five are set aside, the two make the history")
            << 2 << oldHistory(5) << true << false << historyOfConnections(0, 2) << oldHistory(5);
        // The expected msnlog.bak is oldHistory(1) because rebuild() writes that as the earlier
        // copy. It must survive, so the five current lines cannot take its place.
        QTest::newRow("with msnlog.bak present nothing is renamed and the connections are appended")
            << 2 << oldHistory(5) << true << true << oldHistory(5) + historyOfConnections(0, 2) << oldHistory(1);
        QTest::newRow("without a history the archive's connections make a new one")
            << 2 << QStringList{} << false << false << historyOfConnections(0, 2) << QStringList{};
        QTest::newRow("without an archive nothing is renamed and the history stays")
            << -1 << oldHistory(5) << true << false << oldHistory(5) << QStringList{};
        QTest::newRow("without an archive a missing history is created empty")
            << -1 << QStringList{} << false << false << QStringList{} << QStringList{};
        // The scan stops at the thousandth connection and reports itself incomplete. An incomplete
        // archive must not replace the history, so the old lines stay and the 999 records follow
        // them.
        QTest::newRow("1200 connections rename nothing and append the first 999")
            << 1200 << oldHistory(5) << true << false << oldHistory(5) + historyOfConnections(0, 999) << QStringList{};
    }
    void rebuild() {
        QFETCH(int, archived);
        QFETCH(QStringList, history);
        QFETCH(bool, historyPresent);
        QFETCH(bool, previousPresent);
        QFETCH(QStringList, wantHistory);
        QFETCH(QStringList, wantPrevious);
        FakeServices sv;
        State st;
        if (archived >= 0)
            QVERIFY(writeTextLines(sv.file(u"modemlog.bak"_s), connectionsLog(archived, u"0123"_s)));
        if (historyPresent)
            QVERIFY(writeTextLines(sv.file(u"msnlog.txt"_s), history));
        if (previousPresent)
            QVERIFY(writeTextLines(sv.file(u"msnlog.bak"_s), oldHistory(1)));
        readbaklog(st, sv);
        appendmsnlog(st, sv);
        QVERIFY(QFile::exists(sv.file(u"msnlog.txt"_s)));
        QCOMPARE(fileLines(sv.file(u"msnlog.txt"_s)), wantHistory);
        // An empty wantPrevious also means that msnlog.bak must not exist, so a row cannot ask for
        // a file that is present but empty.
        QCOMPARE(QFile::exists(sv.file(u"msnlog.bak"_s)), !wantPrevious.isEmpty());
        QCOMPARE(fileLines(sv.file(u"msnlog.bak"_s)), wantPrevious);
        QVERIFY(sv.messages.isEmpty());
    }

    void aLaterRebuildGainsOnlyWhatTheHistoryLacked() {
        FakeServices sv;
        State st;
        QVERIFY(writeTextLines(sv.file(u"modemlog.bak"_s), connectionsLog(3, u"0123"_s)));
        // The history already holds connection 0 and the archive holds 0, 1 and 2. The existing
        // msnlog.bak prevents a rename, so the append gives 0, 0, 1, 2 after the old lines.
        // msnlogchk then drops the second 0, which leaves 1 and 2 as the gain.
        const QStringList history = oldHistory(2) + historyOfConnections(0, 1);
        QVERIFY(writeTextLines(sv.file(u"msnlog.txt"_s), history));
        QVERIFY(writeTextLines(sv.file(u"msnlog.bak"_s), oldHistory(1)));
        readbaklog(st, sv);
        appendmsnlog(st, sv);
        msnlogchk(st, sv);
        QCOMPARE(fileLines(sv.file(u"msnlog.txt"_s)), history + historyOfConnections(1, 3));
    }
};

QTEST_GUILESS_MAIN(TestArchive)
#include "test_archive.moc"
