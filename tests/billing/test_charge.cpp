/*
 * Checks the charge lists, the choice of tariff and the text form of money. Rows for the lists
 * pass through chargeview on a State, which must replace both lists; one further test calls
 * chargeLists directly, because its result also carries the unrounded total that the texts hide.
 * Each table-driven slot gets its rows from the method of the same name ending in _data, and Qt
 * Test runs it once per row. Expected texts are built from the small label helpers, so a row shows
 * just the figures that matter.
 */
#include "billing/charge.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The rule is a list entry of its own, between the itemised amounts and the final charge.
const QString kRule = u"----------------------------"_s;
const QString kBase12 = u"基本料金   $12.00"_s;
const QString kBase18 = u"基本料金   $18.00"_s;
const QString kBase45 = u"基本料金   $45.00"_s;

// Durations contain Japanese unit characters, so these three helpers decode UTF-8; the money
// helpers below take plain digits and get by with Latin-1.
QString total(const char* t) {
    return u"合計時間   "_s + QString::fromUtf8(t);
}
QString left(const char* t) {
    return u"残り時間   "_s + QString::fromUtf8(t);
}
// The second entry of list1 is either this line or the remaining time. A total exactly on the
// allowance still gives the remaining line, with 0秒.
QString over(const char* t) {
    return u"ｵｰﾊﾞ時間   "_s + QString::fromUtf8(t);
}
QString extra(const char* m) {
    return u"追加料金   $"_s + QString::fromLatin1(m);
}
QString charge(const char* m) {
    return u"合計料金   $"_s + QString::fromLatin1(m);
}

} // namespace

class TestCharge : public QObject {
    Q_OBJECT
private slots:
    void lists_data();
    void lists();
    void tariffChoice_data();
    void tariffChoice();
    void everyDayEntryCounts();
    void moneyTextGroupsAndRounds_data();
    void moneyTextGroupsAndRounds();
};

// Values must be streamed in the order the columns are added and with the exact column type. That
// is why the seconds are written as qint64(0): a bare 0 would be an int, and Qt Test stops on the
// mismatch.
void TestCharge::lists_data() {
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<int>("ktype");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QStringList>("list1");
    QTest::addColumn<QStringList>("list2");

    QTest::newRow("no connection on the standard plan leaves two hours")
        << "1997"
        << "05" << 1 << qint64(0) << QStringList{total("0秒"), left("2時間00分00秒")}
        << QStringList{kBase12, kRule, charge("12.00")};
    QTest::newRow("no connection on the value plan leaves twenty hours")
        << "1997"
        << "05" << 2 << qint64(0) << QStringList{total("0秒"), left("20時間00分00秒")}
        << QStringList{kBase45, kRule, charge("45.00")};
    QTest::newRow("exactly the allowance leaves 0 and adds no extra line")
        << "1997"
        << "05" << 1 << qint64(7200) << QStringList{total("2時間00分00秒"), left("0秒")}
        << QStringList{kBase12, kRule, charge("12.00")};
    // Whether the extra line appears depends on the time, not on the rounded amount: 1 second at 5
    // an hour is about 0.0014, shown as 0.00, and the line is still there.
    QTest::newRow("one second over the value plan writes an extra line of 0.00")
        << "1997"
        << "05" << 2 << qint64(72001) << QStringList{total("20時間00分01秒"), over("1秒")}
        << QStringList{kBase45, extra("0.00"), kRule, charge("45.00")};
    // 7290 - 7200 leaves 90 seconds over. At 30 an hour that is 90 / 3600 * 30 = 0.75, on top of
    // the base of 18.
    QTest::newRow("90 seconds over the old tariff cost 0.75")
        << "1996"
        << "03" << 1 << qint64(7290) << QStringList{total("2時間01分30秒"), over("1分30秒")}
        << QStringList{kBase18, extra("0.75"), kRule, charge("18.75")};
    QTest::newRow("3 hours on the standard plan cost 5.00 extra")
        << "1997"
        << "05" << 1 << qint64(10800) << QStringList{total("3時間00分00秒"), over("1時間00分00秒")}
        << QStringList{kBase12, extra("5.00"), kRule, charge("17.00")};
    // This month has the base of 12.00, yet the remaining time is counted from twenty hours: 72000
    // - 3600 = 68400 seconds, or 19 hours.
    QTest::newRow("December 1996 on the value plan leaves time against twenty hours")
        << "1996"
        << "12" << 2 << qint64(3600) << QStringList{total("1時間00分00秒"), left("19時間00分00秒")}
        << QStringList{kBase12, kRule, charge("12.00")};
    // Once over, the excess is counted from two hours: 10800 - 7200 = 3600 seconds, which cost
    // 5.00. Together with the row above this fixes both limits for the same month.
    QTest::newRow("December 1996 on the value plan charges over two hours")
        << "1996"
        << "12" << 2 << qint64(10800) << QStringList{total("3時間00分00秒"), over("1時間00分00秒")}
        << QStringList{kBase12, extra("5.00"), kRule, charge("17.00")};
    // The month is given without a leading zero here and with one in other rows; both forms have
    // to work.
    QTest::newRow("March 1996 on the value plan takes the old tariff")
        << "1996"
        << "3" << 2 << qint64(60) << QStringList{total("1分00秒"), left("1時間59分00秒")}
        << QStringList{kBase18, kRule, charge("18.00")};
    QTest::newRow("April 1996 on the value plan takes the value tariff")
        << "1996"
        << "4" << 2 << qint64(60) << QStringList{total("1分00秒"), left("19時間59分00秒")}
        << QStringList{kBase45, kRule, charge("45.00")};
    // 15 / 3600 * 30 is exactly 0.125. Rounding halves to the even digit would give 0.12, so this
    // row fixes that halves go up.
    QTest::newRow("15 seconds over the old tariff round 0.125 up to 0.13")
        << "1995"
        << "12" << 2 << qint64(7215) << QStringList{total("2時間00分15秒"), over("15秒")}
        << QStringList{kBase18, extra("0.13"), kRule, charge("18.13")};
    // 0.075 has no exact binary form, and the nearest double lies just below it and would print as
    // 0.07. The tie comes out right because the amounts are integers.
    QTest::newRow("54 seconds over at 5 an hour round 0.075 up to 0.08")
        << "1997"
        << "05" << 1 << qint64(7254) << QStringList{total("2時間00分54秒"), over("54秒")}
        << QStringList{kBase12, extra("0.08"), kRule, charge("12.08")};
    QTest::newRow("90 seconds over the value plan round 45.125 up to 45.13")
        << "1997"
        << "05" << 2 << qint64(72090) << QStringList{total("20時間01分30秒"), over("1分30秒")}
        << QStringList{kBase45, extra("0.13"), kRule, charge("45.13")};
    // 1,872,000 seconds are 520 hours. 500 of them are over the allowance, at 5 each, so 2,500
    // plus the base of 45.
    QTest::newRow("a large charge is grouped by thousands")
        << "1997"
        << "05" << 2 << qint64(72000 + 3600 * 500) << QStringList{total("520時間00分00秒"), over("500時間00分00秒")}
        << QStringList{kBase45, extra("2,500.00"), kRule, charge("2,545.00")};
    QTest::newRow("a year that is no number takes the old tariff")
        << "abcd"
        << "05" << 1 << qint64(0) << QStringList{total("0秒"), left("2時間00分00秒")}
        << QStringList{kBase18, kRule, charge("18.00")};
}

void TestCharge::lists() {
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(int, ktype);
    QFETCH(qint64, seconds);
    QFETCH(QStringList, list1);
    QFETCH(QStringList, list2);

    State st;
    st.dispyear = year;
    st.dispmonth = month;
    st.ktype = static_cast<qint16>(ktype);
    // One arbitrary day carries the whole time, since the charge depends on the sum of the
    // entries.
    st.daytotal[7] = fixedSeconds(seconds);
    // Leftover entries show that chargeview replaces the lists; if it appended, the comparison
    // would find "stale" in front.
    st.List1 = QStringList{u"stale"_s};
    st.List2 = QStringList{u"stale"_s};
    chargeview(st);
    QCOMPARE(st.List1, list1);
    QCOMPARE(st.List2, list2);
}

void TestCharge::tariffChoice_data() {
    QTest::addColumn<double>("year");
    QTest::addColumn<double>("month");
    QTest::addColumn<int>("ktype");
    QTest::addColumn<int>("tariff");

    // The enum values travel through the table as int, so Tariff needs no registration as a meta
    // type.
    const int old = int(Tariff::Old);
    const int value = int(Tariff::Value);
    const int standard = int(Tariff::Standard);
    QTest::newRow("1995 on either plan is old") << 1995.0 << 12.0 << 2 << old;
    // This row and the next sit on either side of the change between March and April 1996.
    QTest::newRow("March 1996 on the standard plan is old") << 1996.0 << 3.0 << 1 << old;
    QTest::newRow("April 1996 on the standard plan is standard") << 1996.0 << 4.0 << 1 << standard;
    QTest::newRow("November 1996 on the value plan is value") << 1996.0 << 11.0 << 2 << value;
    // December 1996 is the exception: plan 2 has the value tariff in November and again in
    // January, but not in this month.
    QTest::newRow("December 1996 on the value plan is standard") << 1996.0 << 12.0 << 2 << standard;
    QTest::newRow("January 1997 on the value plan is value") << 1997.0 << 1.0 << 2 << value;
    QTest::newRow("January 1997 on the standard plan is standard") << 1997.0 << 1.0 << 1 << standard;
    QTest::newRow("any plan other than 1 is value from 1997") << 1998.0 << 6.0 << 0 << value;
}

void TestCharge::tariffChoice() {
    QFETCH(double, year);
    QFETCH(double, month);
    QFETCH(int, ktype);
    QFETCH(int, tariff);
    QCOMPARE(int(chooseTariff(year, month, static_cast<qint16>(ktype))), tariff);
}

// The entries add up to 3600 + 3600 + 1800.5 = 9000.5 seconds. Less the two hours of the standard
// tariff, 1800.5 seconds are charged, and the half second has to survive into the texts.
void TestCharge::everyDayEntryCounts() {
    DayTotals days;
    days[0] = fixedSeconds(3600); // no day of its own, yet part of the total
    days[1] = fixedSeconds(3600);
    days[31] = fixedSeconds(1800) + kFixedOne / 2;
    const ChargeResult r = chargeLists(days, u"1997"_s, u"5"_s, 1);
    QCOMPARE(r.list1, (QStringList{u"合計時間   2時間30分00.5秒"_s, u"ｵｰﾊﾞ時間   30分00.5秒"_s}));
    // 1800.5 seconds at 5 an hour is 2.50069...; the total keeps the exact amount.
    QCOMPARE(r.list2.value(1), u"追加料金   $2.50"_s);
    // The product is formed before the division, so the integer arithmetic cuts off a remainder
    // just once. Dividing first would lose far more and miss the exact total.
    QCOMPARE(r.total, 12 * kDollar + (fixedSeconds(1800) + kFixedOne / 2) * 5 * kDollar / fixedSeconds(3600));
}

void TestCharge::moneyTextGroupsAndRounds_data() {
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<QString>("text");

    QTest::newRow("zero has a digit before the point") << qint64(0) << "0.00";
    QTest::newRow("whole dollars get two decimals") << 45 * kDollar << "45.00";
    QTest::newRow("cents alone") << 3 * kDollar / 4 << "0.75";
    QTest::newRow("thousands are grouped") << 1234 * kDollar + kDollar / 2 << "1,234.50";
    // 13 / 10000 of a dollar is 0.13 of a cent, well under the half.
    QTest::newRow("a thirteenth of a cent rounds down to 0.00") << kDollar * 13 / 10000 << "0.00";
    // This row and the next are one unit apart and pin the rounding limit from both sides.
    QTest::newRow("an exact half cent rounds up") << kCent / 2 << "0.01";
    QTest::newRow("just under a half cent rounds down") << kCent / 2 - 1 << "0.00";
    // The amount is 999,999.995. Rounding has to happen before the digits are grouped, since the
    // carry makes a new digit and a second comma.
    QTest::newRow("rounding carries into a new group") << 999999 * kDollar + 995 * kCent / 10 << "1,000,000.00";
    QTest::newRow("three groups") << 123456789 * kDollar + kDollar / 2 << "123,456,789.50";
    QTest::newRow("exactly a thousand") << 1000 * kDollar << "1,000.00";
    // -0.125 becomes -0.13, the mirror image of the positive case; adding half a cent and cutting
    // off would not give this.
    QTest::newRow("a negative half cent rounds away from zero") << -kDollar / 8 << "-0.13";
}

void TestCharge::moneyTextGroupsAndRounds() {
    QFETCH(qint64, amount);
    QFETCH(QString, text);
    QCOMPARE(moneyText(amount), text);
}

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included after it.
QTEST_GUILESS_MAIN(TestCharge)
#include "test_charge.moc"
