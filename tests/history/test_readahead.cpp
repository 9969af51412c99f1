// The history's lines marked ahead of the refresh's steps, beside the
// archive's writes: the steps end exactly as they end without the marks, and
// take a mark only for the lines and the other program's file it was made for.

#include "core/files.h"
#include "fakeservices.h"
#include "faulthook.h"
#include "history/msnlog.h"
#include "history/phone.h"
#include "history/readahead.h"
#include "history_support.h"
#include "phone_support.h"

#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kDate = u"1997.04.15"_s;

QString h(const QString& from, const QString& to) {
    return historyText(u"0123"_s, kDate, from, to);
}

QString o(const QString& from, const QString& to) {
    return otherProgramLine(kDate, from, to);
}

const QString kStruck = h(u"10:00:00"_s, u"10:30:00"_s); // the other program's 10:10:00 strikes it
const QString kRepeated = h(u"11:00:00"_s, u"11:30:00"_s);
const QString kKept = h(u"12:00:00"_s, u"12:30:00"_s);
const QString kAnother = h(u"13:00:00"_s, u"13:30:00"_s);

using Home = PhoneFixture;

// What may happen between the marks and the steps that take them.
enum class Meanwhile {
    Nothing,
    Appended,         // the log brought one more connection
    RewrittenAlike,   // another copy rewrote the history, as many lines long
    OtherFileChanged, // the setting names another file than the one read ahead
    NoOtherRead,      // nothing of the other program was read ahead
};

void happen(Meanwhile what, Home& home) {
    switch (what) {
    case Meanwhile::Appended:
        QVERIFY(files::appendLines(home.st.msnlogpath, encodedLines({kAnother})));
        break;
    case Meanwhile::RewrittenAlike:
        // As a copy rewrites it, into a new file put in its place. Marks of
        // the old lines would strike the first line and drop the last.
        QVERIFY(files::replaceLines(home.st.msnlogpath, encodedLines({kKept, kStruck, kRepeated, kAnother})));
        break;
    case Meanwhile::OtherFileChanged:
        home.st.phonepath = home.sv.file(u"phone2.txt"_s);
        QVERIFY(writeTextLines(home.st.phonepath, {o(u"12:00:00"_s, u"12:20:00"_s)}));
        break;
    case Meanwhile::Nothing:
    case Meanwhile::NoOtherRead:
        break;
    }
}

// The refresh's steps on the history and the other program's file, in its
// order, from what `history` and `other` hold.
void refreshSteps(Home& home, HistoryRead history, OtherProgramRead other) {
    PendingRepeats repeats;
    msnlogchk(home.st, home.sv, HistoryTable::LeaveEmpty, &repeats, &history);
    phonechk(home.st, home.sv, &other, &repeats, &history);
    dropRepeats(home.st, home.sv, repeats, &history);
    loadmsnlog(home.st, home.sv, &history);
    loadphonelog(home.st, home.sv, &other);
}

} // namespace

// What the step holds when it asks which marks hold.
enum class Held {
    TheMarkedLines,
    RewrittenSince,  // as many lines, put in its place by another copy
    AppendedSince,   // one connection more, read again by the step
    AnotherOther,    // the other program's file read ahead is not the one named now
    OtherReadInTurn, // the step read the other program's file itself: it may have changed
    OtherIncomplete, // the other program's file could not be read to its end
    NoOtherMarks,    // the other program was not read ahead
    NoMarks,         // nothing was marked ahead
};

class TestReadAhead : public QObject {
    Q_OBJECT
private slots:
    void marksHoldOnlyForWhatTheyWereMadeFor_data() {
        QTest::addColumn<int>("held");
        QTest::addColumn<bool>("firsts");
        QTest::addColumn<bool>("struck");
        QTest::newRow("the lines marked, as read: both marks hold") << int(Held::TheMarkedLines) << true << true;
        QTest::newRow("the history rewritten since, as long as it was: none holds")
            << int(Held::RewrittenSince) << false << false;
        QTest::newRow("the history appended since: none holds") << int(Held::AppendedSince) << false << false;
        QTest::newRow("another file of the other program: only the repeats' marks hold")
            << int(Held::AnotherOther) << true << false;
        QTest::newRow("the other program's file read again in turn: only the repeats' marks hold")
            << int(Held::OtherReadInTurn) << true << false;
        QTest::newRow("the other program's file not read to its end: only the repeats' marks hold")
            << int(Held::OtherIncomplete) << true << false;
        QTest::newRow("the other program not read ahead: only the repeats' marks hold")
            << int(Held::NoOtherMarks) << true << false;
        QTest::newRow("nothing marked ahead: none holds") << int(Held::NoMarks) << false << false;
    }
    void marksHoldOnlyForWhatTheyWereMadeFor() {
        QFETCH(int, held);
        QFETCH(bool, firsts);
        QFETCH(bool, struck);
        const auto what = Held(held);
        Home home;
        QVERIFY(writeTextLines(home.st.msnlogpath, {kStruck, kRepeated, kKept, kRepeated}));
        if (what != Held::OtherIncomplete)
            QVERIFY(writeTextLines(home.st.phonepath, {o(u"10:00:00"_s, u"10:20:00"_s)}));
        HistoryRead history;
        OtherProgramRead other;
        {
            ReadAhead reads;
            if (what != Held::NoOtherMarks)
                reads.readOther(home.st.phonepath);
            if (what != Held::NoMarks)
                reads.markHistory(home.st.msnlogpath);
            history = reads.takeHistory();
            other = reads.takeOther();
        }
        switch (what) {
        case Held::RewrittenSince:
            QVERIFY(files::replaceLines(home.st.msnlogpath, encodedLines({kKept, kStruck, kRepeated, kAnother})));
            break;
        case Held::AppendedSince:
            QVERIFY(files::appendLines(home.st.msnlogpath, encodedLines({kAnother})));
            break;
        case Held::AnotherOther:
            other = readOtherProgramAhead(home.sv.file(u"phone2.txt"_s));
            break;
        case Held::OtherReadInTurn:
            other = OtherProgramRead{};
            other.complete = true;
            break;
        default:
            break;
        }
        // As each step does: the lines it holds are the history as it is now.
        const files::LineBlock* lines = historyLines(home.st.msnlogpath, history);
        QVERIFY(lines);
        const HeldMarks marks = marksFor(history, &other);
        QCOMPARE(marks.firsts != nullptr, firsts);
        QCOMPARE(marks.struck != nullptr, struck);
        if (marks.firsts)
            QCOMPARE(*marks.firsts, firstOccurrences(*lines));
        if (marks.struck)
            QCOMPARE(*marks.struck, (std::vector<bool>{true, false, false, false}));
        // The strikes hold for no step that names no other program's read.
        QVERIFY(!marksFor(history).struck);
    }

    void theStepsEndAsWithoutTheMarks_data() {
        QTest::addColumn<int>("meanwhile");
        QTest::addColumn<bool>("readAgain"); // the steps read the history again
        QTest::addColumn<QStringList>("kept");
        const QStringList untouched{kRepeated, kKept};
        QTest::newRow("nothing happened since: the marks are taken and the file is not read again")
            << int(Meanwhile::Nothing) << false << untouched;
        QTest::newRow("a connection was appended since: the grown history is marked afresh")
            << int(Meanwhile::Appended) << true << QStringList{kRepeated, kKept, kAnother};
        QTest::newRow("another copy rewrote it as long as it was: the new lines are marked afresh")
            << int(Meanwhile::RewrittenAlike) << true << QStringList{kKept, kRepeated, kAnother};
        QTest::newRow("the setting names another file than the one read ahead: that file strikes")
            << int(Meanwhile::OtherFileChanged) << false << QStringList{kStruck, kRepeated};
        QTest::newRow("the other program was not read ahead: its file is read in turn")
            << int(Meanwhile::NoOtherRead) << false << untouched;
    }
    void theStepsEndAsWithoutTheMarks() {
        QFETCH(int, meanwhile);
        QFETCH(bool, readAgain);
        QFETCH(QStringList, kept);
        const auto what = Meanwhile(meanwhile);
        Home inTurn;
        Home ahead;
        for (Home* home : {&inTurn, &ahead}) {
            QVERIFY(writeTextLines(home->st.msnlogpath, {kStruck, kRepeated, kKept, kRepeated}));
            QVERIFY(writeTextLines(home->st.phonepath, {o(u"10:00:00"_s, u"10:20:00"_s)}));
        }
        happen(what, inTurn);
        refreshSteps(inTurn, {}, {});

        ReadAhead reads;
        if (what != Meanwhile::NoOtherRead)
            reads.readOther(ahead.st.phonepath);
        reads.markHistory(ahead.st.msnlogpath);
        happen(what, ahead);
        // Taken before the hook is set: no thread of theirs runs while it is.
        HistoryRead history = reads.takeHistory();
        OtherProgramRead other = reads.takeOther();
        int historyReads = 0;
        {
            HookGuard guard([&](files::Op op, const QString& path) {
                historyReads += op == files::Op::Open && path == ahead.st.msnlogpath;
                return false;
            });
            refreshSteps(ahead, std::move(history), std::move(other));
        }
        QCOMPARE(historyReads > 0, readAgain);
        QCOMPARE(fileLines(ahead.st.msnlogpath), kept);
        QCOMPARE(fileLines(inTurn.st.msnlogpath), kept);
        QCOMPARE(ahead.st.msnlines, inTurn.st.msnlines);
        QCOMPARE(ahead.st.phonelines, inTurn.st.phonelines);
        QVERIFY(ahead.sv.messages.isEmpty());
        QVERIFY(inTurn.sv.messages.isEmpty());
    }

    // Marks that could not be made (no history yet) leave the steps to read
    // both files themselves, and the other program's read is still handed on.
    void aHistoryThatCannotBeReadLeavesNoMarks() {
        Home home;
        QVERIFY(writeTextLines(home.st.phonepath, {o(u"10:00:00"_s, u"10:20:00"_s)}));
        ReadAhead reads;
        reads.readOther(home.st.phonepath);
        reads.markHistory(home.st.msnlogpath);
        QVERIFY(writeTextLines(home.st.msnlogpath, {kStruck, kKept}));
        HistoryRead history = reads.takeHistory();
        QVERIFY(!history.read);
        QVERIFY(!history.firsts && !history.struck);
        OtherProgramRead other = reads.takeOther();
        QVERIFY(other.complete);
        QCOMPARE(other.path, home.st.phonepath);
        refreshSteps(home, std::move(history), std::move(other));
        QCOMPARE(fileLines(home.st.msnlogpath), QStringList{kKept});
        QCOMPARE(home.st.phonecount, qint16(1));
    }

    // Left untaken (the refresh found the files busy), the read ahead still
    // lets its threads end before the lines they read go, and touches
    // nothing: the history is as it was.
    void aReadAheadLeftUntakenEndsItsThreadsFirst() {
        Home home;
        QStringList many;
        for (int i = 0; i < 9000; ++i)
            many.append(historyText(QString::number(i), kDate, u"10:00:00"_s, u"10:30:00"_s));
        QVERIFY(writeTextLines(home.st.msnlogpath, many));
        QVERIFY(writeTextLines(home.st.phonepath, {o(u"10:00:00"_s, u"10:20:00"_s)}));
        for (int round = 0; round < 5; ++round) {
            ReadAhead reads;
            reads.readOther(home.st.phonepath);
            reads.markHistory(home.st.msnlogpath);
        }
        QCOMPARE(fileLines(home.st.msnlogpath), many);
    }
};

QTEST_GUILESS_MAIN(TestReadAhead)
#include "test_readahead.moc"
