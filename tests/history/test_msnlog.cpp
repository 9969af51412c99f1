// The history file: the 61-character line, the all-or-nothing append, the
// de-duplication that keeps each line's bytes, and the load with its limit.

#include "core/codec.h"
#include "core/files.h"
#include "fakeservices.h"
#include "faulthook.h"
#include "history/msnlog.h"
#include "history_support.h"

#include <QDir>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Expected both when the file is missing and when it has more than 10000 lines, so loadmsnlog
// gives the user the same text for the two cases.
const QString kLoadMessage = u"msnlog.txtを開けませんでした。\r\nパスを確認してください"_s;
const QString kChkMessage = u"msnlog.txt書き込みerror:step by msnlogchk"_s;

// The index at the end keeps the lines distinct: the end time repeats every 60 lines, so lineOf(0)
// and lineOf(60) both end their connection at 10:00:00 and differ only in the appended "0" and
// "60".
QString lineOf(int i) {
    return historyText(u"0123"_s, u"1997.04.15"_s, u"10:00:00"_s, u"10:%1:00"_s.arg(i % 60, 2, 10, QChar(u'0'))) +
           QString::number(i);
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. The tests that touch a file build their own FakeServices and State, so none depends
// on what another left behind.
class TestMsnlog : public QObject {
    Q_OBJECT
private slots:
    // The stamps come in as month-day-year and go out as year.month.day. The 61 characters are 30
    // for the number, 10 for the date, 3 for the brackets with a full-width space, 1 space, 8 for
    // the start, 1 wave dash and 8 for the end. In CP932 that makes 63 bytes, because the
    // full-width space and the wave dash take two each.
    void aDialledConnectionGivesItsLineByteForByte() {
        const ConnRecord r{u"04-15-1997 21:03:15"_s, u"04-15-1997 21:33:20"_s, u"999999"_s};
        // The end time stands in a literal of its own because a hex escape takes every hex digit
        // after it: "\x81\x6021" would not stop at the byte 60.
        const QByteArray expected =
            QByteArray("999999") + QByteArray(24, ' ') + "1997.04.15(\x81\x40) 21:03:15\x81\x60" + "21:33:20";
        QCOMPARE(historyLine(r).size(), 61);
        QCOMPARE(encodeCp932(historyLine(r)), expected);
    }

    void theNumberFieldIsThirtyCharacters_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("field");
        QTest::newRow("a one-character number is followed by 29 spaces") << u"7"_s << u"7"_s + QString(29, u' ');
        QTest::newRow("a 35-character number is cut to its first 30")
            << u"12345678901234567890123456789012345"_s << u"123456789012345678901234567890"_s;
        // Four full-width digits take 8 bytes in CP932 but count as 4 characters, so 26 spaces
        // follow and the field is 34 bytes long. Padding by bytes would add only 22.
        QTest::newRow("a number of double-byte characters counts characters")
            << u"０１２３"_s << u"０１２３"_s + QString(26, u' ');
    }
    void theNumberFieldIsThirtyCharacters() {
        QFETCH(QString, number);
        QFETCH(QString, field);
        const QString line = historyLine({u"04-15-1997 21:03:15"_s, u"04-15-1997 21:33:20"_s, number});
        QCOMPARE(line.size(), 61);
        QCOMPARE(line.left(30), field);
        QCOMPARE(line.mid(30), u"1997.04.15(　) 21:03:15～21:33:20"_s);
    }

    // The line has no place for the second date. A connection past midnight shows only by its end
    // time being earlier than its start time.
    void aConnectionPastMidnightKeepsItsConnectDate() {
        const QString line = historyLine({u"12-31-1997 23:50:00"_s, u"01-01-1998 00:10:00"_s, u"0123"_s});
        QCOMPARE(line.mid(30), u"1997.12.31(　) 23:50:00～00:10:00"_s);
    }

    // The three calls use one file in turn: missing, then with a line but an empty connlog, then
    // with two records to add. The old line has to survive the last two calls.
    void appendWritesEveryRecordAfterWhatIsThere() {
        FakeServices sv;
        State st;
        const QString path = sv.file(u"msnlog.txt"_s);
        appendmsnlog(st, sv); // nothing to append: the file is created empty
        QVERIFY(QFile::exists(path));
        QCOMPARE(readBytes(path), QByteArray());

        QVERIFY(writeBytes(path, "old\r\n"));
        appendmsnlog(st, sv);
        QCOMPARE(readBytes(path), QByteArray("old\r\n"));

        st.connlog = {{u"04-15-1997 21:03:15"_s, u"04-15-1997 21:33:20"_s, u"0111"_s},
                      {u"04-16-1997 08:00:00"_s, u"04-16-1997 08:01:00"_s, u"999999"_s}};
        appendmsnlog(st, sv);
        const QByteArray expected = "old\r\n" + encodeCp932(historyLine(st.connlog[0])) + "\r\n" +
                                    encodeCp932(historyLine(st.connlog[1])) + "\r\n";
        QCOMPARE(readBytes(path), expected);
        QVERIFY(sv.messages.isEmpty());
    }

    void aFailedAppendLeavesTheHistoryAsItWas_data() {
        QTest::addColumn<int>("op");
        QTest::newRow("the write fails") << int(files::Op::Write);
        QTest::newRow("the flush to disk fails") << int(files::Op::Sync);
        QTest::newRow("the file cannot be opened") << int(files::Op::Open);
    }
    // Each row makes one kind of file operation fail on the history itself. The append has to
    // leave no partial line behind, even when the failure comes as late as the flush.
    void aFailedAppendLeavesTheHistoryAsItWas() {
        QFETCH(int, op);
        FakeServices sv;
        State st;
        const QString path = sv.file(u"msnlog.txt"_s);
        const QByteArray before = "first line\r\nsecond line\r\n";
        QVERIFY(writeBytes(path, before));
        st.connlog = {{u"04-15-1997 21:03:15"_s, u"04-15-1997 21:33:20"_s, u"0111"_s}};
        int attempts = 0;
        // Returning true makes the operation fail. Only the chosen operation on the history's own
        // path is counted and refused, so attempts is the number of times the append got as far as
        // that step.
        HookGuard guard([&](files::Op o, const QString& p) {
            if (o == files::Op(op) && p == path) {
                ++attempts;
                return true;
            }
            return false;
        });
        appendmsnlog(st, sv);
        QCOMPARE(readBytes(path), before);
        QCOMPARE(attempts, 2); // tried once more
        // A failed append is silent, unlike a failed rewrite in msnlogchk, which shows a message.
        QVERIFY(sv.messages.isEmpty());
    }

    void msnlogchkKeepsTheFirstOfEachLine_data() {
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<QList<QByteArray>>("kept");
        QTest::newRow("A B A C B gives A B C")
            << QList<QByteArray>{"A", "B", "A", "C", "B"} << QList<QByteArray>{"A", "B", "C"};
        QTest::newRow("A, an empty line, A gives A alone") << QList<QByteArray>{"A", "", "A"} << QList<QByteArray>{"A"};
        const QByteArray one = encodeCp932(historyText(u"0111"_s, u"1997.04.15"_s, u"10:00:00"_s, u"10:30:00"_s));
        const QByteArray two = encodeCp932(historyText(u"0112"_s, u"1997.04.15"_s, u"10:00:00"_s, u"10:30:00"_s));
        QTest::newRow("lines differing only in the number field are both kept")
            << QList<QByteArray>{one, two, one} << QList<QByteArray>{one, two};
        // The comparison takes the whole line without trimming, so "A", "A " and "A  " are three
        // different lines and only the second "A " goes.
        QTest::newRow("lines differing only in trailing spaces are both kept")
            << QList<QByteArray>{"A", "A ", "A  ", "A "} << QList<QByteArray>{"A", "A ", "A  "};
        // Both decode to replacement characters; as bytes they differ and stay.
        QTest::newRow("undecodable lines are kept byte for byte and not merged")
            << QList<QByteArray>{"x\x85\x40", "x\x86\x40", "x\x85\x40"} << QList<QByteArray>{"x\x85\x40", "x\x86\x40"};
    }
    void msnlogchkKeepsTheFirstOfEachLine() {
        QFETCH(QList<QByteArray>, lines);
        QFETCH(QList<QByteArray>, kept);
        FakeServices sv;
        State st;
        QVERIFY(writeLines(sv.file(u"msnlog.txt"_s), lines));
        msnlogchk(st, sv);
        QByteArray expected;
        for (const QByteArray& l : kept)
            expected += l + "\r\n";
        QCOMPARE(readBytes(sv.file(u"msnlog.txt"_s)), expected);
        // The state started without a path here, so msnlogchk itself has to fill in msnlogpath.
        QCOMPARE(st.msnlogpath, sv.file(u"msnlog.txt"_s));
        QVERIFY(sv.messages.isEmpty());
    }

    void msnlogchkRewritesOnlyWhenSomethingChanges_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("rewritten");
        QTest::newRow("distinct lines ended by CR LF are left as they are") << QByteArray("A\r\nB\r\n") << false;
        QTest::newRow("a last line without its end is ended") << QByteArray("A\r\nB") << true;
        QTest::newRow("a bare LF becomes CR LF") << QByteArray("A\nB\r\n") << true;
        QTest::newRow("an empty line is dropped") << QByteArray("A\r\n\r\nB\r\n") << true;
    }
    // The file is rewritten for a repeated line and also when its bytes differ from the form a
    // rewrite would give: every line non-empty and ended by CR LF.
    void msnlogchkRewritesOnlyWhenSomethingChanges() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, rewritten);
        FakeServices sv;
        State st;
        QVERIFY(writeBytes(sv.file(u"msnlog.txt"_s), bytes));
        int writes = 0;
        // This hook only watches: it returns false, so no operation fails, and it counts the
        // writes to any path, since a rewrite goes through a new file first.
        HookGuard guard([&](files::Op o, const QString&) {
            writes += o == files::Op::Write;
            return false;
        });
        msnlogchk(st, sv);
        QCOMPARE(writes > 0, rewritten);
        const QByteArray after = readBytes(sv.file(u"msnlog.txt"_s));
        QVERIFY(after.endsWith("B\r\n"));
        QVERIFY(!after.contains("\r\n\r\n"));
    }

    // A second check of a history nothing touched since the first is left
    // out; any change since, by an append or another copy's rewrite, or a
    // caller that wants the table, makes it run.
    void aHistoryUntouchedSinceItsCheckIsNotReadAgain_data() {
        QTest::addColumn<QString>("since");
        QTest::addColumn<bool>("readAgain");
        QTest::newRow("nothing touched it: not read again") << u"nothing"_s << false;
        QTest::newRow("a repeated line appended: checked again") << u"append"_s << true;
        QTest::newRow("rewritten in another file of the same size: checked again") << u"replace"_s << true;
        QTest::newRow("the table is wanted: read again") << u"table"_s << true;
    }
    void aHistoryUntouchedSinceItsCheckIsNotReadAgain() {
        QFETCH(QString, since);
        QFETCH(bool, readAgain);
        FakeServices sv;
        State st;
        const QString path = sv.file(u"msnlog.txt"_s);
        // The repeat makes the first check rewrite the file. The row where nothing touches it then
        // shows that the check's own rewrite does not count as a change.
        QVERIFY(writeBytes(path, "A\r\nB\r\nA\r\n"));
        msnlogchk(st, sv, HistoryTable::LeaveEmpty);
        QCOMPARE(readBytes(path), QByteArray("A\r\nB\r\n"));
        if (since == u"append"_s) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::Append));
            f.write("B\r\n");
        } else if (since == u"replace"_s) {
            // The new content has 6 bytes, just as "A\r\nB\r\n" has, so the size alone cannot give
            // the change away.
            QVERIFY(writeBytes(path + u".new"_s, "B\r\nB\r\n"));
            // QFile::rename does not overwrite an existing file, so the old history has to go
            // first.
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::rename(path + u".new"_s, path));
        }
        int opens = 0;
        {
            // The hook is set only after the first check and the outside change, so opens counts
            // the second check alone.
            HookGuard guard([&](files::Op o, const QString& p) {
                opens += o == files::Op::Open && p == path;
                return false;
            });
            msnlogchk(st, sv, since == u"table"_s ? HistoryTable::Fill : HistoryTable::LeaveEmpty);
        }
        QCOMPARE(opens > 0, readAgain);
        const QByteArray after = readBytes(path);
        // Every row ends with a single B line: the appended or doubled one is removed by the
        // second check, and otherwise there was only one. A is gone only where the file was
        // replaced by one without it.
        QCOMPARE(after.count("B\r\n"), 1);
        QCOMPARE(after.count("A\r\n"), since == u"replace"_s ? 0 : 1);
    }

    void undecodableLinesReallyLookAlikeDecoded() {
        // The premise of the row above: compared as text they would merge.
        QCOMPARE(decodeCp932("x\x85\x40"), decodeCp932("x\x86\x40"));
    }

    void msnlogchkFillsItsWorkingTable() {
        FakeServices sv;
        State st;
        QVERIFY(writeTextLines(sv.file(u"msnlog.txt"_s), {u"Ａ"_s, u"B"_s, u"Ａ"_s}));
        msnlogchk(st, sv);
        // A repeat is blanked in its place rather than taken out, so the count stays at the 3
        // lines read although only 2 are kept in the file.
        QCOMPARE(st.msncount, qint16(3));
        QCOMPARE(st.msnlines, (QStringList{u"Ａ"_s, u"B"_s, QString()}));
    }

    void msnlogchkLeavesAMissingOrFullFileAlone() {
        FakeServices sv;
        State st;
        const QString path = sv.file(u"msnlog.txt"_s);
        // A missing history is neither created nor reported, and the table stays empty.
        msnlogchk(st, sv);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(st.msncount, qint16(0));

        // 10001 lines with a repeat and LF endings, more than the program
        // ever writes: not one byte changes.
        QByteArray bytes;
        for (int i = 0; i < 10001; ++i)
            bytes += encodeCp932(lineOf(i % 9000)) + "\n";
        QVERIFY(writeBytes(path, bytes));
        msnlogchk(st, sv);
        QCOMPARE(readBytes(path), bytes);

        // A history as long as the table, as a move leaves it at most, is
        // de-duplicated.
        bytes.chop(encodeCp932(lineOf(10000 % 9000)).size() + 1);
        // Cutting the last line and its LF leaves 10000 lines, of which 1000 are repeats, so 9000
        // remain after the check.
        QVERIFY(writeBytes(path, bytes));
        msnlogchk(st, sv);
        QCOMPARE(fileLines(path).size(), 9000);
        QVERIFY(sv.messages.isEmpty());
    }

    void aFailedRewriteKeepsTheOldFileAndSaysSo_data() {
        QTest::addColumn<int>("op");
        QTest::newRow("the new file cannot be created") << int(files::Op::Open);
        QTest::newRow("a write fails") << int(files::Op::Write);
        QTest::newRow("the flush to disk fails") << int(files::Op::Sync);
        QTest::newRow("the new file cannot take the old one's place") << int(files::Op::Rename);
    }
    void aFailedRewriteKeepsTheOldFileAndSaysSo() {
        QFETCH(int, op);
        FakeServices sv;
        State st;
        const QString path = sv.file(u"msnlog.txt"_s);
        const QByteArray before = "A\r\nB\r\nA\r\n";
        QVERIFY(writeBytes(path, before));
        // Reading the old file works; only making the new one fails.
        HookGuard guard(
            [&](files::Op o, const QString& p) { return o == files::Op(op) && (o != files::Op::Open || p != path); });
        msnlogchk(st, sv);
        // The hook is taken out before the results are read, so that the checks below are not
        // subject to it.
        files::setFailHook({});
        QCOMPARE(readBytes(path), before);
        QCOMPARE(sv.messageTexts(), QStringList{kChkMessage});
        QCOMPARE(sv.messages[0].icon, Icon::None);
        // No half-made new file may stay beside the history, not even a hidden one.
        QCOMPARE(QDir(sv.programDir()).entryList(QDir::Files | QDir::Hidden), QStringList{u"msnlog.txt"_s});
    }

    void loadmsnlogLoadsUpToTenThousandLines_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("an empty file loads nothing, without a message") << 0 << true;
        QTest::newRow("exactly 10000 lines load") << 10000 << true;
        QTest::newRow("10001 lines load nothing and show the message") << 10001 << false;
    }
    void loadmsnlogLoadsUpToTenThousandLines() {
        QFETCH(int, lines);
        QFETCH(bool, loaded);
        FakeServices sv;
        State st;
        // Old content shows that a load replaces the table: it has to be gone after an empty file
        // and after a refused one too.
        st.msnlines = {u"stale"_s};
        st.msncount = 1;
        QStringList text;
        for (int i = 0; i < lines; ++i)
            text.append(lineOf(i));
        QVERIFY(writeTextLines(sv.file(u"msnlog.txt"_s), text));
        loadmsnlog(st, sv);
        QCOMPARE(st.msnlogpath, sv.file(u"msnlog.txt"_s));
        if (loaded) {
            QCOMPARE(st.msncount, qint16(lines));
            QCOMPARE(st.msnlines, text);
            QVERIFY(sv.messages.isEmpty());
        } else {
            // One line too many refuses the whole file. The first 10000 lines are not kept as a
            // partial table.
            QCOMPARE(st.msncount, qint16(0));
            QVERIFY(st.msnlines.isEmpty());
            QCOMPARE(sv.messageTexts(), QStringList{kLoadMessage});
        }
    }

    // A missing file is an error here, while an empty one loads as zero lines without a message.
    void loadmsnlogOfAMissingFileShowsTheMessage() {
        FakeServices sv;
        State st;
        loadmsnlog(st, sv);
        QCOMPARE(st.msncount, qint16(0));
        QCOMPARE(sv.messageTexts(), QStringList{kLoadMessage});
    }
};

// No test needs a window, so the program runs without a GUI application. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestMsnlog)
#include "test_msnlog.moc"
