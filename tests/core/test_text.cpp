// The shared conversions: reading numbers out of texts, rounding into 16 bits,
// times of day and duration texts.

#include "core/text.h"

#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// Runs table-driven checks of the shared text conversions. Qt Test calls each slot ending in _data
// first to fill a table, then runs the slot of the same name without that ending once per row,
// which fetches the columns by name and compares. The slots share no state, so each can run alone
// or in any order. The functions under test are called with a leading :: because the slots bear
// the same names, and inside the class a bare name would find the slot.
class TestText : public QObject {
    Q_OBJECT
private slots:
    void numericValue_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("leading blanks are skipped and trailing letters end the number") << u"  12.5abc"_s << 12.5;
        QTest::newRow("a minus sign makes it negative") << u"-3"_s << -3.0;
        QTest::newRow("a text without a number reads as zero") << u"abc"_s << 0.0;
        // Reading stops at the letter, so the result is 1, where a usual floating-point parser
        // would give 1000.
        QTest::newRow("an exponent is not part of the number") << u"1e3"_s << 1.0;
        QTest::newRow("an empty text reads as zero") << QString() << 0.0;
        QTest::newRow("a leading zero month reads as its number") << u"04"_s << 4.0;
        QTest::newRow("a second point ends the number") << u"1.2.3"_s << 1.2;
        QTest::newRow("a bare fraction reads") << u".5"_s << 0.5;
        QTest::newRow("full-width digits are no number") << u"１２"_s << 0.0;
        QTest::newRow("blanks between the digits are passed over") << u"1 997"_s << 1997.0;
    }
    void numericValue() {
        QFETCH(QString, text);
        QFETCH(double, value);
        // QCOMPARE allows doubles a tiny relative difference, so 1.2 need not match to the last
        // bit, but an expected 0.0 is matched by zero alone.
        QCOMPARE(::numericValue(text), value);
    }

    void toInt16_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        QTest::newRow("a half rounds down to the even two") << u"2.5"_s << true << 2;
        QTest::newRow("a half rounds up to the even four") << u"3.5"_s << true << 4;
        QTest::newRow("four and a half rounds to four") << u"4.5"_s << true << 4;
        QTest::newRow("just under the top half stays in range") << u"32767.4"_s << true << 32767;
        // A tie goes to the even neighbour: 32767.5 lies between 32767 and 32768, so it becomes
        // 32768 and no longer fits. At the other end -32768.5 goes to the even -32768, which still
        // fits.
        QTest::newRow("the top half rounds out of range and fails") << u"32767.5"_s << false << 0;
        QTest::newRow("the bottom half rounds to the even bottom") << u"-32768.5"_s << true << -32768;
        QTest::newRow("far below the range fails") << u"-40000"_s << false << 0;
        QTest::newRow("forty thousand fails") << u"40000"_s << false << 0;
        QTest::newRow("letters read as zero") << u"abc"_s << true << 0;
    }
    void toInt16() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(int, value);
        const auto r = ::toInt16(text);
        QCOMPARE(r.has_value(), ok);
        // A failed conversion holds no value to read, so the 0 in the failing rows is only a
        // filler.
        if (ok)
            QCOMPARE(int(*r), value);
    }

    void digitValue() {
        QCOMPARE(::digitValue(u"1997"), std::optional<int>(1997));
        QCOMPARE(::digitValue(u"05"), std::optional<int>(5));
        QCOMPARE(::digitValue(u"00"), std::optional<int>(0));
        QVERIFY(!::digitValue(u""));
        QVERIFY(!::digitValue(u" 5"));
        QVERIFY(!::digitValue(u"1a"));
        QVERIFY(!::digitValue(u"１２"));
        // Ten digits are refused although 1234567890 would fit in a 32-bit int.
        QVERIFY(!::digitValue(u"1234567890"));
    }

    void durtext_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero is zero seconds") << qint64(0) << u"0秒"_s;
        QTest::newRow("under a minute is seconds alone") << qint64(59) << u"59秒"_s;
        QTest::newRow("a minute shows two-digit seconds") << qint64(60) << u"1分00秒"_s;
        QTest::newRow("an hour shows two-digit minutes and seconds") << qint64(3600) << u"1時間00分00秒"_s;
        QTest::newRow("an hour, a minute and a second") << qint64(3661) << u"1時間01分01秒"_s;
        // 187387 is 52 * 3600 = 187200 plus 187 seconds, and 187 is 3 minutes and 7 seconds. Hours
        // are not carried into days.
        QTest::newRow("hours go on past a day") << qint64(187387) << u"52時間03分07秒"_s;
        QTest::newRow("a day and more") << qint64(90061) << u"25時間01分01秒"_s;
    }
    void durtext() {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(::durtext(fixedSeconds(seconds)), text);
    }

    void durtextKeepsAHalfSecond() { QCOMPARE(::durtext(fixedSeconds(61) + kFixedOne / 2), u"1分01.5秒"_s); }
};

QTEST_APPLESS_MAIN(TestText)
#include "test_text.moc"
