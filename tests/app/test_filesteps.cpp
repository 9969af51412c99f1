// The file steps of the start and of the refresh cycle working together on a
// modem log: what reaches the history, the archive and what is deleted.

#include "app/startahead.h"
#include "app/startup.h"
#include "core/files.h"
#include "core/programfiles.h"
#include "fakeservices.h"
#include "faulthook.h"
#include "history/archive.h"
#include "history/inputs.h"
#include "history/msnlog.h"
#include "history_support.h"
#include "programhome.h"

#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

QStringList historyOfConnections(int from, int to) {
    return connectionHistoryLines(from, to, u"0123"_s);
}

// What a home holds for a start with every step to do: a modem log of three
// connections, a history with a repeat and a line the other program's file
// strikes, and that file.
enum class HomeKind {
    Usual,
    // The other program's file is the history itself, which the refresh
    // refuses with a message.
    RefusedInput,
    // The modem log's record cannot be read: each step that meets it says so
    // and asks for another refresh.
    UnreadableRecord,
};

struct BusyHome {
    explicit BusyHome(HomeKind kind) {
        sv.store.write(u"user"_s, u"verreg"_s, buildVersion()); // no rebuild
        modem = sv.file(u"modem.log"_s);
        sv.store.write(u"ini"_s, u"modem"_s, modem);
        const QString other = kind == HomeKind::RefusedInput ? historyFile(sv) : sv.file(u"phone.txt"_s);
        sv.store.write(u"ini"_s, u"phone"_s, other);
        const QString date = u"1997.04.15"_s;
        const QString kept = historyText(u"0123"_s, date, u"11:00:00"_s, u"11:30:00"_s);
        QVERIFY(
            writeTextLines(historyFile(sv), {historyText(u"0123"_s, date, u"10:00:00"_s, u"10:30:00"_s), kept, kept}));
        if (kind != HomeKind::RefusedInput)
            QVERIFY(writeTextLines(other, {u"other program  "_s + date + u"(x) 10:00:00-10:20:00"_s}));
        if (kind == HomeKind::UnreadableRecord)
            QVERIFY(writeTextLines(progressFile(sv), {u"log="_s}));
        QVERIFY(writeTextLines(modem, connectionsLog(3, u"0123"_s)));
    }
    FakeServices sv;
    QString modem;
};

// What a start and its first refresh leave, in the files and in what the
// window shows.
struct StartResult {
    QStringList history;
    QStringList archive;
    bool modemLeft = true;
    QStringList msnlines;
    QStringList phonelines;
    QStringList lists;
    qsizetype messages = 0;
    bool refresh = true;
    bool operator==(const StartResult&) const = default;
};

StartResult resultOf(BusyHome& home, const State& st) {
    return {fileLines(historyFile(home.sv)), fileLines(archiveFile(home.sv)),
            QFile::exists(home.modem),       st.msnlines,
            st.phonelines.toList(),          st.List1 + st.List2,
            home.sv.messages.size(),         st.refresh};
}

} // namespace

Q_DECLARE_METATYPE(HomeKind)

class TestFilesteps : public QObject {
    Q_OBJECT
private slots:
    void aLogThatCanNeitherBeTakenAsideNorDeletedIsReadOnFromWhereItWasLeft() {
        FakeServices sv;
        State st;
        st.modempath = sv.file(u"modem.log"_s);
        const QStringList log = connectionsLog(3, u"0123"_s);
        QVERIFY(writeTextLines(st.modempath, log.mid(0, 6)));
        // A directory the user may not change: no rename, no delete.
        HookGuard guard([&](files::Op o, const QString& p) {
            return (o == files::Op::Remove || o == files::Op::Rename) && p == st.modempath;
        });
        startfilesteps(st, sv);
        startfilesteps(st, sv);
        QVERIFY(QFile::exists(st.modempath));
        QCOMPARE(fileLines(archiveFile(sv)), log.mid(0, 6));
        QCOMPARE(fileLines(historyFile(sv)), historyOfConnections(0, 2));
        // The driver adds a connection to it: only that is read and archived.
        QFile more(st.modempath);
        QVERIFY(more.open(QIODevice::Append));
        more.write(cp932Lines(log.mid(6)));
        more.close();
        startfilesteps(st, sv);
        QCOMPARE(fileLines(archiveFile(sv)), log);
        QCOMPARE(fileLines(historyFile(sv)), historyOfConnections(0, 3));
        QVERIFY(sv.messages.isEmpty());
    }

    void theStartAppendsTheLogsConnectionsOnce() {
        FakeServices sv;
        sv.store.write(u"user"_s, u"verreg"_s, buildVersion()); // no rebuild
        const QString modem = sv.file(u"modem.log"_s);
        sv.store.write(u"ini"_s, u"modem"_s, modem);
        QVERIFY(writeTextLines(modem, connectionsLog(3, u"0123"_s)));
        State st;
        startsequence(st, sv);
        QVERIFY(!QFile::exists(modem));
        QCOMPARE(fileLines(historyFile(sv)), historyOfConnections(0, 3));
        refreshcycle(st, sv); // the first activation
        QCOMPARE(fileLines(historyFile(sv)), historyOfConnections(0, 3));
        QCOMPARE(st.msncount, qint16(3));
        QCOMPARE(fileLines(archiveFile(sv)), connectionsLog(3, u"0123"_s));
    }

    void aConnectionSplitAcrossTwoLogsIsFoundAtOnceAndAgainInTheArchive() {
        FakeServices sv;
        State st;
        st.modempath = sv.file(u"modem.log"_s);
        const QStringList whole = connectionsLog(1, u"0123"_s);
        QVERIFY(writeTextLines(st.modempath, whole.mid(0, 2))); // dial and connection
        startfilesteps(st, sv);
        QCOMPARE(fileLines(historyFile(sv)), QStringList{});
        QVERIFY(writeTextLines(st.modempath, whole.mid(2))); // the cut, in the next log
        startfilesteps(st, sv);
        QCOMPARE(fileLines(historyFile(sv)), historyOfConnections(0, 1));
        // A rebuild from the archive gives the same line.
        readbaklog(st, sv);
        appendmsnlog(st, sv);
        QCOMPARE(fileLines(historyFile(sv)), historyOfConnections(0, 1));
    }

    // A history with a repeat and a line the other program's file strikes:
    // the refresh reads it once, rewrites it once, and loads what it wrote.
    void aRefreshReadsAndRewritesTheHistoryOnce() {
        FakeServices sv;
        sv.store.write(u"user"_s, u"verreg"_s, buildVersion()); // no rebuild
        const QString other = sv.file(u"phone.txt"_s);
        sv.store.write(u"ini"_s, u"phone"_s, other);
        const QString date = u"1997.04.15"_s;
        const QString struck = historyText(u"0123"_s, date, u"10:00:00"_s, u"10:30:00"_s);
        const QString kept = historyText(u"0123"_s, date, u"11:00:00"_s, u"11:30:00"_s);
        const QString last = historyText(u"0123"_s, date, u"12:00:00"_s, u"12:30:00"_s);
        QVERIFY(writeTextLines(historyFile(sv), {struck, kept, kept, last}));
        QVERIFY(writeTextLines(other, {u"other program  "_s + date + u"(x) 10:00:00-10:20:00"_s}));
        State st;
        QVERIFY(startsequence(st, sv));
        // A read is an open of the history followed by reading it (the
        // append before opens it without reading).
        int reads = 0;
        bool opened = false;
        int renames = 0;
        {
            HookGuard guard([&](files::Op o, const QString& p) {
                if (p == historyFile(sv)) {
                    reads += opened && o == files::Op::Read;
                    opened = o == files::Op::Open;
                }
                renames += o == files::Op::Rename && p == historyFile(sv);
                return false;
            });
            QVERIFY(refreshcycle(st, sv));
        }
        QCOMPARE(fileLines(historyFile(sv)), (QStringList{kept, last}));
        QCOMPARE(st.msnlines, (QStringList{kept, last}));
        QCOMPARE(reads, 1);
        QCOMPARE(renames, 1);
        QVERIFY(sv.messages.isEmpty());
    }

    // The window start runs the file steps on a thread of their own beside
    // the splash and the main window's construction: they leave what the
    // start and its first refresh leave when run one after the other, and
    // the first activation then only recomputes, unless a step asked for
    // another refresh.
    void stepsBegunAheadLeaveWhatTheStartAndItsFirstRefreshLeave_data() {
        QTest::addColumn<HomeKind>("kind");
        QTest::newRow("a home with every step to do") << HomeKind::Usual;
        QTest::newRow("a refused input, whose message waits for the steps' end") << HomeKind::RefusedInput;
        QTest::newRow("an unreadable record of the road, which asks for another refresh") << HomeKind::UnreadableRecord;
    }
    void stepsBegunAheadLeaveWhatTheStartAndItsFirstRefreshLeave() {
        QFETCH(HomeKind, kind);
        bool counting = false;
        int historyOpens = 0;
        BusyHome inTurn(kind);
        BusyHome ahead(kind);
        const HookGuard guard([&](files::Op o, const QString& p) {
            historyOpens += counting && o == files::Op::Open && p == historyFile(ahead.sv);
            return kind == HomeKind::UnreadableRecord && o == files::Op::Read && p.endsWith(u"/modemlog.pos"_s);
        });
        State first;
        startsequence(first, inTurn.sv);
        refreshcycle(first, inTurn.sv);

        State st;
        StartAhead steps;
        QVERIFY(startsequence(st, ahead.sv, {}, {}, nullptr, &steps));
        // Held back while the steps may still run, as under the lock.
        QVERIFY(ahead.sv.messages.isEmpty());
        steps.finish();
        recompute(st);
        QCOMPARE(resultOf(ahead, st), resultOf(inTurn, first));
        if (kind == HomeKind::RefusedInput)
            QCOMPARE(ahead.sv.messageTexts(), QStringList{ownFileMessage({historyFile(ahead.sv)})});
        QCOMPARE(QFile::exists(ahead.modem), kind == HomeKind::UnreadableRecord);

        const bool again = st.refresh;
        QCOMPARE(again, kind == HomeKind::UnreadableRecord);
        counting = true;
        refreshcycle(st, ahead.sv);
        QCOMPARE(historyOpens > 0, again);
    }

    // Settings that could not be read begin nothing ahead: no step runs,
    // and the history stays as it is until they can be read.
    void stepsAreNotBegunAheadWhenTheSettingsCannotBeRead() {
        BusyHome home(HomeKind::Usual);
        home.sv.store.unreadable = true;
        const QByteArray history = readBytes(historyFile(home.sv));
        State st;
        StartAhead steps;
        QVERIFY(!startsequence(st, home.sv, {}, {}, nullptr, &steps));
        steps.finish();
        QVERIFY(st.settingsfailed);
        QCOMPARE(readBytes(historyFile(home.sv)), history);
        QVERIFY(QFile::exists(home.modem));
        QVERIFY(home.sv.messages.isEmpty());
    }

    // While another copy keeps the lock nothing begins ahead: the start then
    // waits for it where the splash is repainted, and tells of it as before.
    void stepsAreNotBegunAheadWhileAnotherCopyKeepsTheLock() {
        BusyHome home(HomeKind::Usual);
        State st;
        StartAhead steps;
        {
            const files::ExclusiveLock other(lockFile(home.sv));
            QVERIFY(other.held());
            LockWait wait(std::chrono::milliseconds(0));
            QVERIFY(!startsequence(st, home.sv, {}, {}, &wait, &steps));
            QVERIFY(wait.waiting());
            steps.finish();
        }
        QVERIFY(st.refresh);
        QVERIFY(QFile::exists(home.modem));
        QCOMPARE(fileLines(archiveFile(home.sv)), QStringList{});
        // Once it lets go, the next activation runs the steps.
        QVERIFY(refreshcycle(st, home.sv));
        QVERIFY(!QFile::exists(home.modem));
        QCOMPARE(st.msncount, qint16(4));
    }
};

QTEST_GUILESS_MAIN(TestFilesteps)
#include "test_filesteps.moc"
