// The modem log scan: which lines make a connection record, what the record
// holds, and when the scan reports that it did not read the whole file.

#include "core/codec.h"
#include "fakeservices.h"
#include "history/modemlog.h"
#include "history/roadrecord.h"
#include "history_support.h"

#include <QHash>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Writes modem logs line by line, scans them with scanlog and compares the records as text. The
// five stamps rise in time, so the stamps in a record show which connection line and which cut
// line it was made from. Most cases are table rows: a data method lists lines and expected
// records, and the test of the same name runs once for each row. Later tests cover the decoding,
// the limit on records, and readmodemlog, which puts the scan's records into State and takes the
// log aside.
const QString kA = u"04-15-1997 21:00:00"_s;
const QString kB = u"04-15-1997 21:03:15"_s;
const QString kC = u"04-15-1997 21:33:20"_s;
const QString kD = u"04-15-1997 22:00:00"_s;
const QString kE = u"04-15-1997 22:10:00"_s;

// Must give the same text as recordTexts, field for field, because the two are compared as
// strings.
QString rec(const QString& connect, const QString& disconnect, const QString& number) {
    return connect + u'|' + disconnect + u'|' + number;
}

} // namespace

class TestModemlog : public QObject {
    Q_OBJECT
private slots:
    // The rows describe a small state machine. A dial sets the number, a connection line sets the
    // connect stamp, and a cut completes a record if a connection is open. After a record the
    // number returns to 999999, the value for a connection without a known dial.
    void scanFindsTheConnections_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<bool>("completed");

        QTest::newRow("a tone dial, a connection and a cut give one record")
            << QStringList{noiseLine(kA), dialLine(kA, u"DT0123456789<cr>"_s), connectLine(kB), noiseLine(kB),
                           cutLine(kC)}
            << QStringList{rec(kB, kC, u"0123456789"_s)} << true;
        // Only the last four characters, <cr>, are dropped, so DP0123;<cr> gives 0123; with its
        // semicolon. The next row shows that the same ending disqualifies a tone dial.
        QTest::newRow("a pulse dial ending in ;<cr> keeps the semicolon")
            << QStringList{dialLine(kA, u"DP0123;<cr>"_s), connectLine(kB), cutLine(kC)}
            << QStringList{rec(kB, kC, u"0123;"_s)} << true;
        QTest::newRow("a tone dial ending in ;<cr> is no dial, so the number is 999999")
            << QStringList{dialLine(kA, u"DT0123;<cr>"_s), connectLine(kB), cutLine(kC)}
            << QStringList{rec(kB, kC, u"999999"_s)} << true;
        // A rejected dial must not clear what came before: 222 is ignored and 111 remains, rather
        // than falling back to 999999.
        QTest::newRow("a tone dial ending in ;<cr> leaves the earlier number in place")
            << QStringList{dialLine(kA, u"DT111<cr>"_s), dialLine(kA, u"DT222;<cr>"_s), connectLine(kB), cutLine(kC)}
            << QStringList{rec(kB, kC, u"111"_s)} << true;
        // Neither the initialisation nor the cut without a connection resets the number, so 0111
        // is still there when the connection at kB arrives.
        QTest::newRow("the number of a failed dial carries over to the next connection")
            << QStringList{dialLine(kA, u"DT0111<cr>"_s), initLine(kA), cutLine(kA), connectLine(kB), cutLine(kC)}
            << QStringList{rec(kB, kC, u"0111"_s)} << true;
        QTest::newRow("of several dials the last gives the number")
            << QStringList{dialLine(kA, u"DT0111<cr>"_s), dialLine(kA, u"DP0222<cr>"_s), connectLine(kB), cutLine(kC)}
            << QStringList{rec(kB, kC, u"0222"_s)} << true;
        // Completing the first record uses up 0111. If the number were not reset there, the second
        // connection would wrongly carry it too.
        QTest::newRow("a second connection without a dial of its own gets 999999")
            << QStringList{dialLine(kA, u"DT0111<cr>"_s), connectLine(kB), cutLine(kC), connectLine(kD), cutLine(kE)}
            << QStringList{rec(kB, kC, u"0111"_s), rec(kD, kE, u"999999"_s)} << true;
        QTest::newRow("the later of two connection lines gives the connect stamp")
            << QStringList{connectLine(kA), connectLine(kB), cutLine(kC)} << QStringList{rec(kB, kC, u"999999"_s)}
            << true;
        QTest::newRow("a cut before any connection gives nothing")
            << QStringList{dialLine(kA, u"DT0111<cr>"_s), cutLine(kB)} << QStringList{} << true;
        // The initialisation closes the open connection, so the cut at kD finds none and makes no
        // record.
        QTest::newRow("an initialisation between connection and cut gives nothing")
            << QStringList{dialLine(kA, u"DT0111<cr>"_s), connectLine(kB), initLine(kC), cutLine(kD)} << QStringList{}
            << true;
        // The first connection still counts, and the scan is complete although the last one was
        // never cut: completed speaks of reading the file, not of the line's state.
        QTest::newRow("a file that ends while connected gives no record for that connection")
            << QStringList{connectLine(kA), cutLine(kB), dialLine(kC, u"DT0111<cr>"_s), connectLine(kD)}
            << QStringList{rec(kA, kB, u"999999"_s)} << true;
        // Removing four characters from <cr> leaves nothing. This is still accepted as a dial, so
        // it replaces 0111 with an empty number, which is recorded as 999999.
        QTest::newRow("exactly four characters after ATDT give an empty number, so 999999")
            << QStringList{dialLine(kA, u"DT0111<cr>"_s), dialLine(kA, u"DT<cr>"_s), connectLine(kB), cutLine(kC)}
            << QStringList{rec(kB, kC, u"999999"_s)} << true;
        // DT12 leaves only two characters after the command, fewer than the four to be dropped.
        // The line is passed over, so 0111 stays for the connection at kD.
        QTest::newRow("a dial too short to drop <cr> is no dial: the number stays and the scan goes on")
            << QStringList{connectLine(kA),         cutLine(kB),     dialLine(kC, u"DT0111<cr>"_s),
                           dialLine(kC, u"DT12"_s), connectLine(kD), cutLine(kE)}
            << QStringList{rec(kA, kB, u"999999"_s), rec(kD, kE, u"0111"_s)} << true;
        QTest::newRow("comparisons are case-sensitive")
            << QStringList{dialLine(kA, u"dt0111<cr>"_s), connectLine(kB), cutLine(kC)}
            << QStringList{rec(kB, kC, u"999999"_s)} << true;
        QTest::newRow("an empty file gives nothing") << QStringList{} << QStringList{} << true;
    }
    void scanFindsTheConnections() {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, records);
        QFETCH(bool, completed);
        FakeServices sv;
        const QString path = sv.file(u"modem.log"_s);
        QVERIFY(writeTextLines(path, lines));
        const ScanResult scan = scanlog(path);
        QCOMPARE(recordTexts(scan.records), records);
        QCOMPARE(scan.completed, completed);
    }

    // Lines whose bytes look like a match but whose characters do not, and the
    // reverse: the tests go by characters of the decoded text.
    void scanComparesCharactersNotBytes_data() {
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<QStringList>("records");
        const QByteArray connect = encodeCp932(connectLine(kA));
        const QByteArray cut = encodeCp932(cutLine(kC));
        // 0x82 takes the first byte of "切" (0x90 0xD8) as its trail: the line
        // ends in "ｐﾘ断中です。", not in "切断中です。".
        const QByteArray fakeCut = encodeCp932(logPrefix(kB) + u"x"_s) + "\x82" + encodeCp932(u"切断中です。");
        // A byte comparison would end the record at kB. The expected end is kC, which proves that
        // the scan went past the false cut.
        QTest::newRow("bytes ending like a cut after a swallowed byte are no cut")
            << QList<QByteArray>{connect, fakeCut, cut} << QStringList{rec(kA, kC, u"999999"_s)};
        // Without a later real cut the connection stays open, so a byte comparison would show up
        // here as one record too many.
        QTest::newRow("bytes ending like a cut at the end of the file give no record")
            << QList<QByteArray>{connect, fakeCut} << QStringList{};

        // "時" among characters 20-25 takes two bytes, so "受信 : AT" at
        // character 26 starts at byte 27.
        const QByteArray shiftedDial = encodeCp932(kA + u".00時- 受信 : ATDT0333<cr>"_s);
        // The expected 0333 shows that the dial was accepted; a position counted in bytes would
        // miss it and give 999999.
        QTest::newRow("a double-byte character before the command moves it by characters")
            << QList<QByteArray>{shiftedDial, connect, cut} << QStringList{rec(kA, kC, u"0333"_s)};
        // Here the bytes of "受信 : AT" start at byte 26 but at character 25.
        const QByteArray earlyDial = encodeCp932(kA + u".0時- 受信 : ATDT0333<cr>"_s);
        QTest::newRow("a command at byte 26 but character 25 is no dial")
            << QList<QByteArray>{earlyDial, connect, cut} << QStringList{rec(kA, kC, u"999999"_s)};
        // Bytes that are not CP932 before the phrase still leave a real phrase.
        const QByteArray oddCut = encodeCp932(logPrefix(kB)) + "\xFD\xFE " + encodeCp932(u"切断中です。");
        QTest::newRow("undecodable bytes before a real phrase do not hide it")
            << QList<QByteArray>{connect, oddCut} << QStringList{rec(kA, kB, u"999999"_s)};
    }
    void scanComparesCharactersNotBytes() {
        QFETCH(QList<QByteArray>, lines);
        QFETCH(QStringList, records);
        FakeServices sv;
        const QString path = sv.file(u"modem.log"_s);
        QVERIFY(writeLines(path, lines));
        const ScanResult scan = scanlog(path);
        QCOMPARE(recordTexts(scan.records), records);
        QVERIFY(scan.completed);
    }

    // The scan passes over lines without the bytes of any text it looks for,
    // which is sound only when every character of those texts has one encoding.
    void everyCharacterLookedForHasOneEncoding() {
        // If a character had a second encoding, a line could contain the phrase in other bytes and
        // be skipped before it was ever decoded. The string joins all the texts, and characters
        // that occur in several of them share one entry in the hash.
        const QString wanted = u"受信 : ATDTPﾓﾃﾞﾑを初期化中です。で接続が確立しました。切断中です。"_s;
        QHash<QChar, int> encodings;
        for (QChar c : wanted)
            encodings.insert(c, 0);
        // Counts only bytes that decode to a single character. The pair D3 41, for example,
        // decodes to the two characters ﾓA, and without the size test both would be counted again
        // for every such pair.
        auto count = [&](const QByteArray& bytes) {
            const QString text = decodeCp932(bytes);
            for (QChar c : text)
                if (encodings.contains(c) && text.size() == 1)
                    ++encodings[c];
        };
        for (int b = 0; b < 256; ++b)
            count(QByteArray(1, char(b)));
        // Covers the whole span of double-byte leads and trails. It also runs through the
        // half-width katakana between them, whose pairs the size test filters out.
        for (int lead = 0x81; lead <= 0xFC; ++lead)
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                QByteArray pair;
                pair.append(char(lead)).append(char(trail));
                count(pair);
            }
        // Requiring exactly one also catches a count of zero, which would mean that the decoder
        // never produces the character.
        for (auto it = encodings.cbegin(); it != encodings.cend(); ++it)
            QVERIFY2(it.value() == 1, qPrintable(QString(it.key()) + u" has "_s + QString::number(it.value())));
    }

    void theThousandthConnectionEndsTheScan() {
        FakeServices sv;
        const QString path = sv.file(u"modem.log"_s);
        QVERIFY(writeTextLines(path, connectionsLog(1000, u"0123"_s)));
        const ScanResult scan = scanlog(path);
        // The thousandth connection is not recorded. It only marks the scan as incomplete, which
        // the history rebuild relies on to leave the old history in place.
        QCOMPARE(scan.records.size(), 999);
        QVERIFY(!scan.completed);
        QCOMPARE(scan.records.first().connectStamp, u"01-01-1998 00:00:10"_s);
        // Connections start one minute apart, so number 999 begins 998 minutes after 00:00:10.
        // That is 16 hours and 38 minutes later, at 16:38:10.
        QCOMPARE(scan.records.last().connectStamp, u"01-01-1998 16:38:10"_s); // connection 999
        QCOMPARE(scan.records.last().number, u"0123"_s);

        // 999 exactly is a completed scan.
        QVERIFY(writeTextLines(path, connectionsLog(999, u"0123"_s)));
        QVERIFY(scanlog(path).completed);
    }

    void aRealisticSessionFromAFixture() {
        // An initialisation, a dial, the connection and the cut as a modem
        // driver writes them, with lines ending in LF and CR LF.
        const ScanResult scan = scanlog(QStringLiteral(DOZU_TEST_DATA "/history/session.log"));
        QVERIFY(scan.completed);
        // The second record runs past midnight, so its two stamps must keep their own dates.
        QCOMPARE(recordTexts(scan.records),
                 (QStringList{rec(u"04-15-1997 21:03:15"_s, u"04-15-1997 21:33:20"_s, u"0570123456"_s),
                              rec(u"04-15-1997 23:50:02"_s, u"04-16-1997 00:10:41"_s, u"999999"_s)}));
    }

    void readmodemlogEmptiesConnlogAndNeverShowsAMessage() {
        FakeServices sv;
        State st;
        // A leftover record is put in first, because an empty list at the start could not show
        // that readmodemlog clears it. The same is done before the missing log below.
        st.connlog = {ConnRecord{kA, kB, u"1"_s}};
        readmodemlog(st, sv); // no path: nothing is opened
        QVERIFY(st.connlog.isEmpty());

        st.connlog = {ConnRecord{kA, kB, u"1"_s}};
        st.modempath = sv.file(u"missing.log"_s);
        readmodemlog(st, sv);
        QVERIFY(st.connlog.isEmpty());
        // Reading must not create the log it failed to find.
        QVERIFY(!QFile::exists(st.modempath));

        QVERIFY(writeTextLines(st.modempath, {dialLine(kA, u"DT0111<cr>"_s), connectLine(kB), cutLine(kC)}));
        readmodemlog(st, sv);
        QCOMPARE(recordTexts(st.connlog), QStringList{rec(kB, kC, u"0111"_s)});
        // Reading takes the log aside, whole, and never deletes it.
        QVERIFY(!QFile::exists(st.modempath));
        // backupmodemlog later archives this copy, so it must hold every line and not just those
        // that made a record.
        QCOMPARE(fileLines(takenPath(st.modempath)),
                 (QStringList{dialLine(kA, u"DT0111<cr>"_s), connectLine(kB), cutLine(kC)}));
        QVERIFY(sv.messages.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestModemlog)
#include "test_modemlog.moc"
