// The other program's connections: the midpoint rule that strikes history
// lines, the rewrite that keeps everything else byte for byte, and the load.

#include "core/codec.h"
#include "core/files.h"
#include "core/historyline.h"
#include "fakeservices.h"
#include "faulthook.h"
#include "history/msnlog.h"
#include "history/phone.h"
#include "history_support.h"
#include "phone_support.h"

#include <QDir>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kDate = u"1997.04.15"_s;

QString h(const QString& from, const QString& to, const QString& date = kDate) {
    return historyText(u"0123"_s, date, from, to);
}

QString o(const QString& from, const QString& to, const QString& date = kDate) {
    return otherProgramLine(date, from, to);
}

} // namespace

class TestPhone : public QObject {
    Q_OBJECT
private slots:
    void theMidpointRule_data() {
        QTest::addColumn<QStringList>("other");
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<QList<bool>>("struck");

        const QString tenToTwenty = o(u"10:00:00"_s, u"10:20:00"_s); // midpoint 10:10:00
        QTest::newRow("a midpoint inside the connection strikes it")
            << QStringList{tenToTwenty} << QStringList{h(u"10:00:00"_s, u"10:30:00"_s)} << QList<bool>{true};
        QTest::newRow("a midpoint one second after the end strikes")
            << QStringList{tenToTwenty} << QStringList{h(u"09:40:00"_s, u"10:09:59"_s)} << QList<bool>{true};
        QTest::newRow("a midpoint two seconds after the end does not")
            << QStringList{tenToTwenty} << QStringList{h(u"09:40:00"_s, u"10:09:58"_s)} << QList<bool>{false};
        QTest::newRow("a midpoint equal to the start does not strike")
            << QStringList{tenToTwenty} << QStringList{h(u"10:10:00"_s, u"10:30:00"_s)} << QList<bool>{false};
        QTest::newRow("a midpoint one second after the start strikes")
            << QStringList{tenToTwenty} << QStringList{h(u"10:09:59"_s, u"10:30:00"_s)} << QList<bool>{true};
        QTest::newRow("a midpoint on a half second never strikes")
            << QStringList{o(u"10:00:00"_s, u"10:00:01"_s)} << QStringList{h(u"09:00:00"_s, u"11:00:00"_s)}
            << QList<bool>{false};
        QTest::newRow("the same times on another date strike nothing")
            << QStringList{o(u"10:00:00"_s, u"10:20:00"_s, u"1997.04.16"_s)}
            << QStringList{h(u"10:00:00"_s, u"10:30:00"_s)} << QList<bool>{false};
        QTest::newRow("a connection past midnight has its midpoint at 86400")
            << QStringList{o(u"23:50:00"_s, u"00:10:00"_s)}
            << QStringList{h(u"23:55:00"_s, u"00:05:00"_s), h(u"23:55:00"_s, u"23:59:59"_s),
                           h(u"23:55:00"_s, u"23:59:58"_s)}
            << QList<bool>{true, true, false};
        QTest::newRow("each other connection strikes its own lines, repeats included")
            << QStringList{tenToTwenty, o(u"15:00:00"_s, u"15:00:10"_s)}
            << QStringList{h(u"10:05:00"_s, u"10:15:00"_s), h(u"12:00:00"_s, u"13:00:00"_s),
                           h(u"15:00:00"_s, u"15:01:00"_s), h(u"10:05:00"_s, u"10:15:00"_s)}
            << QList<bool>{true, false, true, true};
        QTest::newRow("history lines are read from their end too")
            << QStringList{tenToTwenty} << QStringList{u"0123"_s + kDate + u"(　) 10:00:00～10:30:00"_s}
            << QList<bool>{true};
        QTest::newRow("lines too short or with non-digit fields are passed over")
            << QStringList{tenToTwenty, u"10:00"_s, o(u"1x:00:00"_s, u"12:00:00"_s)}
            << QStringList{u"short"_s, QString(), h(u"10:00:00"_s, u"10:3O:00"_s),
                           h(u"10:00:00"_s, u"10:30:00"_s, u"1997.O4.15"_s), h(u"11:00:00"_s, u"11:30:00"_s)}
            << QList<bool>{false, false, false, false, false};
        QTest::newRow("a blank-padded hour reads as its number, as the day totals read it")
            << QStringList{o(u" 9:00:00"_s, u" 9:20:00"_s)}
            << QStringList{h(u"09:00:00"_s, u"09:30:00"_s), h(u" 9:05:00"_s, u" 9:15:00"_s)} << QList<bool>{true, true};
        QTest::newRow("a time past 23:59:59 is passed over, as the day totals pass it over")
            << QStringList{o(u"23:40:00"_s, u"23:50:00"_s), o(u"10:00:00"_s, u"10:60:00"_s)}
            << QStringList{h(u"23:30:00"_s, u"24:00:00"_s), h(u"10:00:00"_s, u"11:00:00"_s)}
            << QList<bool>{false, false};
        QTest::newRow("no other lines strike nothing")
            << QStringList{} << QStringList{h(u"10:00:00"_s, u"10:30:00"_s)} << QList<bool>{false};
    }
    void theMidpointRule() {
        QFETCH(QStringList, other);
        QFETCH(QStringList, history);
        QFETCH(QList<bool>, struck);
        QCOMPARE(phoneStrikes(encodedLines(other), encodedLines(history)), struck);
    }

    void phonechkRewritesTheHistoryWithoutTheStruckLines() {
        PhoneFixture f;
        const QByteArray odd = "odd line \x85\x40 that is no CP932";
        const QList<QByteArray> history{encodeCp932(h(u"09:00:00"_s, u"09:30:00"_s)), odd,
                                        encodeCp932(h(u"10:00:00"_s, u"10:30:00"_s)),
                                        encodeCp932(h(u"11:00:00"_s, u"11:30:00"_s))};
        QVERIFY(writeLines(f.st.msnlogpath, history));
        QVERIFY(writeTextLines(f.st.phonepath, {o(u"10:00:00"_s, u"10:20:00"_s)}));
        phonechk(f.st, f.sv);
        QCOMPARE(readBytes(f.st.msnlogpath), history[0] + "\r\n" + odd + "\r\n" + history[3] + "\r\n");
        QVERIFY(f.sv.messages.isEmpty());

        // The struck connection is gone from what is loaded afterwards.
        loadmsnlog(f.st, f.sv);
        QCOMPARE(f.st.msnlines,
                 (QStringList{h(u"09:00:00"_s, u"09:30:00"_s), decodeCp932(odd), h(u"11:00:00"_s, u"11:30:00"_s)}));
    }

    // Lines that end in the history's own layout are read from their bytes,
    // any other end from its text: with the lines kept for loadphonelog or
    // not, every kind strikes by the same rule.
    void phonechkReadsEveryLayoutAlike_data() {
        QTest::addColumn<bool>("keep");
        QTest::newRow("read for phonechk alone") << false;
        QTest::newRow("read and kept for loadphonelog") << true;
    }
    void phonechkReadsEveryLayoutAlike() {
        QFETCH(bool, keep);
        PhoneFixture f;
        const auto own = [](const QString& from, const QString& to) {
            return u"ﾃﾚﾎｰﾀﾞｲ 0570 "_s + kDate + u"(木) "_s + from + u'～' + to;
        };
        const QStringList other{own(u"10:00:00"_s, u"10:20:00"_s), o(u"12:00:00"_s, u"12:20:00"_s),
                                kDate + u"(木) 14:00:00~14:20:00"_s};
        const QStringList history{h(u"10:00:00"_s, u"10:30:00"_s), h(u"11:00:00"_s, u"11:30:00"_s),
                                  h(u"12:05:00"_s, u"12:15:00"_s), h(u"14:00:00"_s, u"14:30:00"_s),
                                  h(u"10:10:00"_s, u"10:30:00"_s)};
        QVERIFY(writeTextLines(f.st.msnlogpath, history));
        QVERIFY(writeTextLines(f.st.phonepath, other));
        OtherProgramRead read;
        phonechk(f.st, f.sv, keep ? &read : nullptr);
        // The midpoints 10:10:00, 12:10:00 and 14:10:00 strike their lines;
        // the last line starts on one, which never strikes.
        QCOMPARE(fileLines(f.st.msnlogpath), (QStringList{history[1], history[4]}));
        // All three are too short for the day totals to read from their
        // start: they keep their places in the table, blank.
        QCOMPARE(read.lines, keep ? QStringList(other.size(), QString()) : QStringList{});
        QVERIFY(f.sv.messages.isEmpty());
    }

    void phonechkLeavesTheFileUntouchedWhenNothingIsStruck_data() {
        QTest::addColumn<QStringList>("other");
        QTest::newRow("an empty other file") << QStringList{};
        QTest::newRow("other dates only") << QStringList{o(u"10:00:00"_s, u"10:20:00"_s, u"1997.04.16"_s)};
    }
    void phonechkLeavesTheFileUntouchedWhenNothingIsStruck() {
        QFETCH(QStringList, other);
        PhoneFixture f;
        // LF ends and no end on the last line: a rewrite would show.
        const QByteArray before =
            encodeCp932(h(u"10:00:00"_s, u"10:30:00"_s)) + "\n" + encodeCp932(h(u"09:00:00"_s, u"09:30:00"_s));
        QVERIFY(writeBytes(f.st.msnlogpath, before));
        QVERIFY(writeTextLines(f.st.phonepath, other));
        phonechk(f.st, f.sv);
        QCOMPARE(readBytes(f.st.msnlogpath), before);
        QVERIFY(f.sv.messages.isEmpty());
    }

    void withNoOtherProgramNeitherStepReadsAFile_data() {
        QTest::addColumn<QString>("phonepath");
        QTest::newRow("the path is empty") << QString();
        QTest::newRow("the path is the text nothing") << u"nothing"_s;
    }
    void withNoOtherProgramNeitherStepReadsAFile() {
        QFETCH(QString, phonepath);
        PhoneFixture f;
        f.st.phonepath = phonepath;
        f.st.phonelines = QStringList{u"stale"_s};
        f.st.phonecount = 1;
        QStringList opened;
        HookGuard guard([&](files::Op op, const QString& path) {
            if (op == files::Op::Open)
                opened.append(path);
            return false;
        });
        phonechk(f.st, f.sv);
        loadphonelog(f.st, f.sv);
        QCOMPARE(opened, QStringList{});
        QVERIFY(f.st.phonelines.isEmpty());
        QCOMPARE(f.st.phonecount, qint16(0));
        QVERIFY(f.sv.messages.isEmpty());
    }

    // The report reads the other program's file on a thread of its own
    // before the steps; phonechk and loadphonelog take that read for the
    // file they would read, and only for it, and end as if they had read it.
    void aReadMadeAheadIsTakenForThatFileOnly_data() {
        QTest::addColumn<bool>("sameFile");
        QTest::newRow("made for the file phonechk reads: it is not read again") << true;
        QTest::newRow("made for another file: the setting's file is read") << false;
    }
    void aReadMadeAheadIsTakenForThatFileOnly() {
        QFETCH(bool, sameFile);
        const QStringList history{h(u"09:00:00"_s, u"09:30:00"_s), h(u"10:00:00"_s, u"10:30:00"_s)};
        // One line long enough for the day totals to read, one too short.
        const QStringList other{u"a long name of a connection "_s + o(u"10:00:00"_s, u"10:20:00"_s),
                                o(u"11:00:00"_s, u"11:10:00"_s)};
        PhoneFixture inTurn;
        PhoneFixture ahead;
        for (PhoneFixture* f : {&inTurn, &ahead}) {
            QVERIFY(writeTextLines(f->st.msnlogpath, history));
            QVERIFY(writeTextLines(f->st.phonepath, other));
        }
        phonechk(inTurn.st, inTurn.sv);
        loadphonelog(inTurn.st, inTurn.sv);

        const QString elsewhere = ahead.sv.file(u"elsewhere.txt"_s);
        QVERIFY(writeTextLines(elsewhere, {o(u"09:00:00"_s, u"09:20:00"_s)}));
        OtherProgramRead read = readOtherProgramAhead(sameFile ? ahead.st.phonepath : elsewhere);
        int opens = 0;
        {
            HookGuard guard([&](files::Op op, const QString& path) {
                opens += op == files::Op::Open && path == ahead.st.phonepath;
                return false;
            });
            phonechk(ahead.st, ahead.sv, &read);
            loadphonelog(ahead.st, ahead.sv, &read);
        }
        QCOMPARE(opens, sameFile ? 0 : 1);
        QCOMPARE(fileLines(ahead.st.msnlogpath), fileLines(inTurn.st.msnlogpath));
        QCOMPARE(fileLines(ahead.st.msnlogpath), QStringList{history[0]});
        QCOMPARE(ahead.st.phonelines, inTurn.st.phonelines);
        QCOMPARE(ahead.st.phonelines.toList(), (QStringList{other[0], QString()}));
        QVERIFY(ahead.sv.messages.isEmpty());
    }

    void phonechkEndsQuietlyWhenAFileCannotBeRead() {
        PhoneFixture f;
        const QByteArray before = encodeCp932(h(u"10:00:00"_s, u"10:30:00"_s)) + "\r\n";
        QVERIFY(writeBytes(f.st.msnlogpath, before));
        phonechk(f.st, f.sv); // no other file
        QCOMPARE(readBytes(f.st.msnlogpath), before);

        QVERIFY(writeTextLines(f.st.phonepath, {o(u"10:00:00"_s, u"10:20:00"_s)}));
        QVERIFY(QFile::remove(f.st.msnlogpath));
        phonechk(f.st, f.sv); // no history
        QVERIFY(!QFile::exists(f.st.msnlogpath));
        QVERIFY(f.sv.messages.isEmpty());
    }

    void aFailedRewriteKeepsTheHistoryAndSaysSo_data() {
        QTest::addColumn<int>("op");
        QTest::newRow("the new file cannot be created") << int(files::Op::Open);
        QTest::newRow("a write fails") << int(files::Op::Write);
        QTest::newRow("the new file cannot take the old one's place") << int(files::Op::Rename);
    }
    void aFailedRewriteKeepsTheHistoryAndSaysSo() {
        QFETCH(int, op);
        PhoneFixture f;
        const QByteArray before = encodeCp932(h(u"10:00:00"_s, u"10:30:00"_s)) + "\r\n";
        QVERIFY(writeBytes(f.st.msnlogpath, before));
        QVERIFY(writeTextLines(f.st.phonepath, {o(u"10:00:00"_s, u"10:20:00"_s)}));
        {
            HookGuard guard([&](files::Op o, const QString& p) {
                return o == files::Op(op) && (o != files::Op::Open || (p != f.st.msnlogpath && p != f.st.phonepath));
            });
            phonechk(f.st, f.sv);
        }
        QCOMPARE(readBytes(f.st.msnlogpath), before);
        QCOMPARE(f.sv.messageTexts(), QStringList{u"msnlog.txt書き込み Error:step phonechk"_s});
        QCOMPARE(f.sv.messages[0].icon, Icon::None);
    }

    void aHistoryThatCannotBeReadAgainForTheRewriteIsLeftQuietly() {
        // A history longer than the table is streamed, not kept in memory, so
        // its kept lines are copied from a second read; when that read fails
        // the history stays as it is, as after a failed first read.
        PhoneFixture f;
        QByteArray before = encodeCp932(h(u"10:00:00"_s, u"10:30:00"_s)) + "\r\n";
        for (int i = 0; i < kHistoryCapacity; ++i)
            before += encodeCp932(h(u"11:00:00"_s, u"11:30:00"_s)) + "\r\n";
        QVERIFY(writeBytes(f.st.msnlogpath, before));
        QVERIFY(writeTextLines(f.st.phonepath, {o(u"10:00:00"_s, u"10:20:00"_s)}));
        // The history is opened to be kept (which stops at the table's size),
        // to be streamed for the strikes, and once more for the rewrite.
        int opens = 0;
        {
            HookGuard guard([&](files::Op o, const QString& p) {
                return o == files::Op::Open && p == f.st.msnlogpath && ++opens == 3;
            });
            phonechk(f.st, f.sv);
        }
        QCOMPARE(opens, 3);
        QCOMPARE(readBytes(f.st.msnlogpath), before);
        QVERIFY(f.sv.messages.isEmpty());
    }

    void aHistoryWithALineTooLongToWriteBackIsLeftAsItIs() {
        // Only the first bytes of such a line are seen; a rewrite would cut it.
        PhoneFixture f;
        const QByteArray before =
            encodeCp932(h(u"10:00:00"_s, u"10:30:00"_s)) + "\r\n" + QByteArray(files::kLineBound + 1, 'x') + "\r\n";
        QVERIFY(writeBytes(f.st.msnlogpath, before));
        QVERIFY(writeTextLines(f.st.phonepath, {o(u"10:00:00"_s, u"10:20:00"_s)}));
        phonechk(f.st, f.sv);
        QCOMPARE(readBytes(f.st.msnlogpath), before);
        QVERIFY(f.sv.messages.isEmpty());
    }

    void everyLineOfBothFilesCountsWhateverTheirNumber() {
        // More history lines than 999 and other lines than 9999: the other
        // program's last line strikes the history's last line, and no other
        // history line is lost.
        PhoneFixture f;
        QStringList history;
        for (int i = 0; i < 1200; ++i)
            history.append(connectionHistoryLine(i, u"0123"_s));
        QStringList other;
        for (int i = 0; i < 10000; ++i)
            other.append(o(u"10:00:00"_s, u"10:20:00"_s, u"2001.01.01"_s));
        other.append(o(u"19:59:00"_s, u"20:00:00"_s, u"1998.01.01"_s)); // midpoint 19:59:30
        QVERIFY(writeTextLines(f.st.msnlogpath, history));
        QVERIFY(writeTextLines(f.st.phonepath, other));
        phonechk(f.st, f.sv);
        QCOMPARE(history[1199].mid(30), u"1998.01.01(　) 19:59:10～19:59:50"_s);
        history.removeAt(1199);
        QCOMPARE(fileLines(f.st.msnlogpath), history);
    }

    // Alone, loadphonelog reads the file; in the refresh it takes the lines
    // phonechk read just before. Both ways load the same.
    void loadphonelogLoadsUpToTenThousandLines_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("afterPhonechk");
        QTest::addColumn<bool>("loaded");
        for (const bool after : {false, true}) {
            const char* how = after ? ", handed over by phonechk" : ", read by loadphonelog";
            QTest::addRow("exactly 10000 lines load%s", how) << 10000 << after << true;
            QTest::addRow("10001 lines load nothing and show the message%s", how) << 10001 << after << false;
            QTest::addRow("a missing file loads nothing and shows the message%s", how) << -1 << after << false;
        }
    }
    void loadphonelogLoadsUpToTenThousandLines() {
        QFETCH(int, lines);
        QFETCH(bool, afterPhonechk);
        QFETCH(bool, loaded);
        PhoneFixture f;
        // Every other line is long enough for the day totals to read from its
        // start; the table keeps the others in their places, blank.
        QStringList text;
        QStringList table;
        for (int i = 0; i < lines; ++i) {
            const QString padding = i % 2 ? u"ﾃﾚﾎｰﾀﾞｲ 0570012345"_s.leftJustified(40) : QString();
            text.append(padding + o(u"10:00:00"_s, u"10:20:00"_s) + u"　"_s.repeated(i % 3));
            table.append(text.last().size() < kHistoryLineLength ? QString() : text.last());
        }
        if (lines >= 0)
            QVERIFY(writeTextLines(f.st.phonepath, text));
        // The last line strikes the one history line, however many lines
        // there are for the table.
        QVERIFY(writeTextLines(f.st.msnlogpath, {h(u"10:00:00"_s, u"10:20:00"_s)}));
        OtherProgramRead read;
        if (afterPhonechk) {
            phonechk(f.st, f.sv, &read);
            QCOMPARE(read.complete, lines >= 0);
            QCOMPARE(fileLines(f.st.msnlogpath).size(), lines > 0 ? 0 : 1);
        }
        loadphonelog(f.st, f.sv, afterPhonechk ? &read : nullptr);
        QVERIFY(read.lines.isEmpty());
        if (loaded) {
            QCOMPARE(f.st.phonecount, qint16(lines));
            QCOMPARE(f.st.phonelines.toList(), table);
            QVERIFY(f.sv.messages.isEmpty());
        } else {
            QCOMPARE(f.st.phonecount, qint16(0));
            QVERIFY(f.st.phonelines.isEmpty());
            QCOMPARE(f.sv.messageTexts(), QStringList{u"phone.txtがﾛｰﾄﾞできませんでした"_s});
        }
    }
};

QTEST_GUILESS_MAIN(TestPhone)
#include "test_phone.moc"
