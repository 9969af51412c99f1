// The history past its table: its oldest lines move to the older history,
// whole and in date order, the two files hold every connection once, and a
// period on display that reaches back into the moved lines counts them.

#include "app/startup.h"
#include "billing/daysum.h"
#include "billing/period.h"
#include "core/codec.h"
#include "core/files.h"
#include "core/programfiles.h"
#include "fakeservices.h"
#include "faulthook.h"
#include "history/archive.h"
#include "history/msnlog.h"
#include "history/olderhistory.h"
#include "history_support.h"

#include <QDate>
#include <QFileInfo>
#include <QSet>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kNumber = u"0123"_s;

// Connection i: ten a day, from 1 January 1990 on.
QString lineAt(int i) {
    const QString minute = QString::number(i % 10 * 5).rightJustified(2, u'0');
    return historyText(kNumber, QDate(1990, 1, 1).addDays(i / 10).toString(u"yyyy.MM.dd"_s),
                       u"10:"_s + minute + u":00"_s, u"10:"_s + minute + u":30"_s);
}

QStringList linesAt(int from, int to) {
    QStringList lines;
    for (int i = from; i < to; ++i)
        lines.append(lineAt(i));
    return lines;
}

struct Home {
    FakeServices sv;
    State st;
    QString history() { return historyFile(sv); }
    QString older() { return olderHistoryFile(sv); }
    // Both files as one history, the older lines first.
    QStringList all() { return fileLines(older()) + fileLines(history()); }
    bool append(const QStringList& lines) { return appendWithMove(history(), older(), encodedLines(lines)); }
    void write(const QStringList& olderLines, const QStringList& historyLines) {
        if (!olderLines.isEmpty())
            QVERIFY(writeTextLines(older(), olderLines));
        QVERIFY(writeTextLines(history(), historyLines));
    }
};

// The date of a line, as the two files are ordered by.
QString dateOf(const QString& line) {
    return line.mid(30, 10);
}

} // namespace

class TestHistoryCap : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { files::setFailHook({}); }

    // Lines [0, moved) are in the older history already, [moved, moved +
    // kept) in the history, and the next `added` connections are appended.
    void anAppendPastTheTableMovesTheOldestDays_data() {
        QTest::addColumn<int>("moved");
        QTest::addColumn<int>("kept");
        QTest::addColumn<int>("added");
        QTest::newRow("9999 lines and one connection fill the table without a move") << 0 << 9999 << 1;
        QTest::newRow("9998 lines and three connections move the oldest days") << 0 << 9998 << 3;
        QTest::newRow("10000 lines and one connection move the oldest days") << 0 << 10000 << 1;
        QTest::newRow("10000 lines and 999 connections") << 0 << 10000 << 999;
        QTest::newRow("a second move appends behind the lines moved before") << 5000 << 10000 << 10;
        QTest::newRow("12000 connections into an empty history move their own oldest") << 0 << 0 << 12000;
    }
    void anAppendPastTheTableMovesTheOldestDays() {
        QFETCH(int, moved);
        QFETCH(int, kept);
        QFETCH(int, added);
        Home h;
        h.write(linesAt(0, moved), linesAt(moved, moved + kept));
        QVERIFY(h.append(linesAt(moved + kept, moved + kept + added)));
        const QStringList history = fileLines(h.history());
        const QStringList older = fileLines(h.older());
        // Nothing lost, nothing twice, in order.
        QCOMPARE(older + history, linesAt(0, moved + kept + added));
        const bool moves = kept + added > kHistoryCapacity;
        QCOMPARE(older.size() > moved, moves);
        QVERIFY(history.size() <= (moves ? kHistoryKeptAtMove : kHistoryCapacity));
        // Whole days move: the older history ends on a day before the history's first.
        if (moves)
            QVERIFY(dateOf(older.last()) < dateOf(history.first()));
        // The history is de-duplicated as it stands, and stays as it is.
        const QByteArray bytes = readBytes(h.history());
        msnlogchk(h.st, h.sv);
        QCOMPARE(readBytes(h.history()), bytes);
        QCOMPARE(h.st.msncount, qint16(history.size()));
    }

    // The older history's newest date is read from its last lines alone,
    // whatever the file ends in.
    void theOlderHistorysNewestDateComesFromItsEnd_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("newest"); // empty: none
        const QByteArray lines = cp932Lines(linesAt(0, 500));
        QTest::newRow("an empty file has none") << QByteArray() << QString();
        QTest::newRow("the last of many lines") << lines << dateOf(lineAt(499));
        QTest::newRow("a last line without its end") << lines.chopped(2) << dateOf(lineAt(499));
        QTest::newRow("an empty line at the end is passed over") << lines + "\r\n" << dateOf(lineAt(499));
        QTest::newRow("a last line longer than the end looked at is read through")
            << lines + encodeCp932(lineAt(600)) + QByteArray(10000, 'x') + "\r\n"
            << dateOf(lineAt(600));
    }
    void theOlderHistorysNewestDateComesFromItsEnd() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, newest);
        Home h;
        QVERIFY(writeBytes(h.older(), bytes));
        const NewestKey key = newestOlderKey(h.older());
        QCOMPARE(key.found == NewestKey::Found::Read, !newest.isEmpty());
        if (!newest.isEmpty())
            QCOMPARE(QByteArray(key.key.text.data(), key.key.size), newest.toLatin1());
        QCOMPARE(newestOlderKey(h.sv.file(u"none"_s)).found, NewestKey::Found::Absent);
    }

    // A connection appended again after its first copy moved is a repeat:
    // the append and msnlogchk look for it in the older history.
    void aConnectionAppendedAgainAfterItMovedIsKeptOnce_data() {
        QTest::addColumn<QStringList>("older");
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("all"); // both files afterwards
        QTest::newRow("to a short history")
            << linesAt(0, 100) << linesAt(100, 200) << QStringList{lineAt(50), lineAt(200)} << linesAt(0, 201);
        QTest::newRow("when the append moves lines") << linesAt(0, 5000) << linesAt(5000, 15000)
                                                     << QStringList{lineAt(4000), lineAt(15000)} << linesAt(0, 15001);
        QTest::newRow("after a move cut off before the history was rewritten")
            << linesAt(0, 1000) << linesAt(0, 10000) << QStringList{lineAt(10000)} << linesAt(0, 10001);
        QTest::newRow("the same, when nothing more is appended")
            << linesAt(0, 1000) << linesAt(0, 10000) << QStringList{} << linesAt(0, 10000);
        QTest::newRow("a rebuild's connections, all of them appended again")
            << linesAt(0, 5000) << linesAt(5000, 9000) << linesAt(0, 9000) << linesAt(0, 9000);
    }
    void aConnectionAppendedAgainAfterItMovedIsKeptOnce() {
        QFETCH(QStringList, older);
        QFETCH(QStringList, history);
        QFETCH(QStringList, added);
        QFETCH(QStringList, all);
        Home h;
        h.write(older, history);
        QVERIFY(h.append(added));
        msnlogchk(h.st, h.sv);
        QCOMPARE(h.all(), all);
        QVERIFY(fileLines(h.history()).size() <= kHistoryCapacity);
        QVERIFY(h.sv.messages.isEmpty());
    }

    // A late connection of a day already moved, which the older history
    // lacks, stays in the history until the next move, which puts it in its
    // place by date: after the lines of its day that were there first.
    void aLateLineOfAMovedDayGoesInItsPlace() {
        Home h;
        QStringList older = linesAt(0, 1000);
        older.removeAt(500);
        h.write(older, linesAt(1000, 10000));
        QVERIFY(h.append({lineAt(500), lineAt(10000)}));
        msnlogchk(h.st, h.sv);
        QCOMPARE(fileLines(h.older()), older);
        QCOMPARE(fileLines(h.history()), linesAt(1000, 10000) + (QStringList{lineAt(500), lineAt(10000)}));
        QVERIFY(h.append(linesAt(10001, 11500)));
        QCOMPARE(h.all(), linesAt(0, 500) + linesAt(501, 510) + QStringList{lineAt(500)} + linesAt(510, 11500));
    }

    // A move fails at any one of its file operations, once or from then on:
    // nothing is appended, nothing is lost, and the same append done again
    // once the fault is gone leaves every line once.
    void everyOperationOfAMoveMayFail_data() {
        QTest::addColumn<bool>("late"); // a line older than the older history's last comes along
        QTest::newRow("lines appended behind the older history") << false;
        QTest::newRow("a late line merged into the older history in its place") << true;
    }
    void everyOperationOfAMoveMayFail() {
        QFETCH(bool, late);
        QStringList older = linesAt(0, 1000);
        if (late)
            older.removeAt(995);
        // A history at its table and one connection more.
        const QStringList added = late ? QStringList{lineAt(995), lineAt(11000)} : QStringList{lineAt(11000)};
        const QStringList all = linesAt(0, 11001);
        const auto setUp = [&](Home& h) { h.write(older, linesAt(1000, 11000)); };
        int operations = 0;
        {
            Home h;
            setUp(h);
            HookGuard guard([&](files::Op, const QString&) {
                ++operations;
                return false;
            });
            QVERIFY(h.append(added));
            QVERIFY(fileLines(h.older()).size() > older.size());
        }
        QVERIFY(operations > 20);
        for (const bool persistent : {false, true}) {
            for (int n = 1; n <= operations; ++n) {
                Home h;
                setUp(h);
                bool appended;
                {
                    int count = 0;
                    HookGuard guard([&](files::Op, const QString&) {
                        ++count;
                        return persistent ? count >= n : count == n;
                    });
                    appended = h.append(added);
                }
                const QString where = u"failing operation "_s + QString::number(n) + (persistent ? u" on"_s : u""_s);
                QVERIFY2(fileLines(h.history()).size() <= kHistoryCapacity, qPrintable(where));
                // Whatever the older history got is still in the history too.
                if (!appended)
                    QVERIFY2(fileLines(h.history()) == linesAt(1000, 11000), qPrintable(where));
                // The road appends the same connections again at the next run.
                if (!appended)
                    QVERIFY2(h.append(added), qPrintable(where));
                msnlogchk(h.st, h.sv);
                QStringList got = h.all();
                if (late)
                    got.sort(); // its place among the lines of its day is after them
                QVERIFY2(got == all, qPrintable(where));
            }
        }
        qInfo() << "operations of a move:" << operations << "fault points tried:" << 2 * operations;
    }

    // A late line goes into the older history in a replacement of it; a
    // start after a kill in the middle finds the temporary file and removes it.
    void aStartRemovesWhatAKilledMergeLeft() {
        Home h;
        h.write(linesAt(0, 10), linesAt(10, 20));
        const QString stale = h.sv.file(u".msnlog.old.tmp.k1Ll3d"_s);
        QVERIFY(writeTextLines(stale, linesAt(0, 5)));
        runStartSteps(h.st, h.sv);
        QVERIFY(!QFile::exists(stale));
        QCOMPARE(h.all(), linesAt(0, 20));
    }

    // The rebuild from the archive leaves the older history as it is and
    // builds the history anew: the archive's connections the older history
    // holds are repeats there.
    void aRebuildKeepsTheOlderHistory() {
        Home h;
        const QStringList lines = connectionHistoryLines(0, 900, kNumber);
        h.write(lines.mid(0, 600), lines.mid(600, 250));
        QVERIFY(writeTextLines(archiveFile(h.sv), connectionsLog(900, kNumber)));
        readbaklog(h.st, h.sv);
        appendmsnlog(h.st, h.sv);
        msnlogchk(h.st, h.sv);
        QCOMPARE(fileLines(setAsideFile(h.sv)), lines.mid(600, 250));
        QCOMPARE(fileLines(h.older()), lines.mid(0, 600));
        QCOMPARE(fileLines(h.history()), lines.mid(600));
    }

    // The refresh's steps with the period on display: the day totals are
    // those of every line, wherever it stands.
    void aPeriodReachingIntoMovedLinesCountsThem_data() {
        QTest::addColumn<QString>("year"); // empty: no period set while the steps run
        QTest::addColumn<QString>("month");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("failedRewrite"); // msnlogchk cannot drop the lines the older history has
        // Lines [0, 5000) are moved, to 1991.05.15; the history runs from 1991.05.16.
        QTest::newRow("a period all in the older history") << u"1990"_s << u"6"_s << 1 << false;
        QTest::newRow("a period across the two files") << u"1991"_s << u"05"_s << 10 << false;
        QTest::newRow("a period after all of the older history") << u"1992"_s << u"3"_s << 20 << false;
        QTest::newRow("a period set only after the steps, as at a window's start")
            << QString() << QString() << 15 << false;
        QTest::newRow("lines in both files while the history cannot be rewritten count once")
            << u"1991"_s << u"5"_s << 1 << true;
    }
    void aPeriodReachingIntoMovedLinesCountsThem() {
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(int, start);
        QFETCH(bool, failedRewrite);
        Home h;
        // A move cut off leaves the history with lines the older history has.
        h.write(linesAt(0, 5000), failedRewrite ? linesAt(4000, 13000) : linesAt(5000, 14000));
        h.st.telno = numberField(kNumber);
        h.st.start = qint16(start);
        h.sv.setToday(QDate(1991, 5, 20));
        if (!year.isEmpty())
            setperiod(h.st, year, month);
        {
            HookGuard guard([&](files::Op op, const QString& path) {
                return failedRewrite && op == files::Op::Rename && path.contains(u"msnlog.txt"_s);
            });
            withFileLock(h.sv, [&](Services& locked) { runRefreshSteps(h.st, locked); });
        }
        if (year.isEmpty())
            todayperiod(h.st, h.sv.today());
        recompute(h.st);
        QCOMPARE(h.sv.messages.isEmpty(), !failedRewrite);
        const DayTotals expected = dayTotals(linesAt(0, 14000), {}, periodRule(h.st), h.st.telno, {});
        QVERIFY(expected != DayTotals{});
        QCOMPARE(h.st.daytotal, expected);
        // The table, the number list and the strike see the history file alone.
        QCOMPARE(h.st.msncount, qint16(9000));
    }

    // While the history's lines are all newer than the older history, a
    // refresh reads no more of the older history than its last lines (once
    // for msnlogchk, once for the load), whatever its size.
    void aRefreshOfRecentDaysReadsOnlyTheOlderHistorysEnd_data() {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<bool>("readWhole");
        QTest::newRow("a period of the history's days reads its end alone") << u"1993"_s << u"12"_s << false;
        QTest::newRow("a period of the last moved days reads it through") << u"1991"_s << u"4"_s << true;
    }
    void aRefreshOfRecentDaysReadsOnlyTheOlderHistorysEnd() {
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(bool, readWhole);
        Home h;
        h.write(linesAt(0, 5000), linesAt(5000, 14000));
        h.st.telno = numberField(kNumber);
        setperiod(h.st, year, month);
        int reads = 0;
        {
            HookGuard guard([&](files::Op op, const QString& path) {
                reads += op == files::Op::Read && path == h.older();
                return false;
            });
            withFileLock(h.sv, [&](Services& locked) { runRefreshSteps(h.st, locked); });
        }
        // The reader takes 64 KiB at a time.
        const qint64 chunks = QFileInfo(h.older()).size() / (64 * 1024);
        QVERIFY(chunks >= 4);
        QVERIFY2(readWhole ? reads > chunks : reads <= 4, qPrintable(QString::number(reads)));
    }
};

QTEST_GUILESS_MAIN(TestHistoryCap)
#include "test_historycap.moc"
