// The bar graph and the 3D graph as lists of drawing elements.

#include "billing/graphs.h"

#include <QTest>

// Makes DayTotals known to Qt's meta type system, so that it can be a column of a test table. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(DayTotals)

namespace {

// Builds totals from a few pairs of day and seconds. The other days rely on a new DayTotals
// holding zeros. The cast drops anything finer than a ten-thousandth of a second.
DayTotals totals(std::initializer_list<std::pair<int, double>> days) {
    DayTotals t;
    for (const auto& [day, seconds] : days)
        t[day] = static_cast<Fixed>(seconds * kFixedOne);
    return t;
}

// Exact comparison of doubles, which is right only where both elements come from the same
// calculation, such as two runs of graph3d.
bool same(const DrawElement& a, const DrawElement& b) {
    return a.kind == b.kind && a.colour == b.colour && a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

QString describe(const DrawElement& e) {
    // The texts are picked by the numeric value of the kind, so their order has to follow that of
    // the enumerators in ElementKind.
    static const char* kinds[] = {"line", "box", "filled box"};
    return QStringLiteral("%1 (%2, %3)-(%4, %5) colour %6")
        .arg(QLatin1String(kinds[static_cast<int>(e.kind)]))
        .arg(e.x1, 0, 'f', 4)
        .arg(e.y1, 0, 'f', 4)
        .arg(e.x2, 0, 'f', 4)
        .arg(e.y2, 0, 'f', 4)
        .arg(e.colour);
}

// Comparing the described text allows for noise beyond four decimals and prints both elements on
// failure. As a macro it lets QCOMPARE leave the test itself and report the calling line.
#define COMPARE_ELEMENT(actual, expected) QCOMPARE(describe(actual), describe(expected))

// The frame comes first in the list, and then each bar has the same number of elements, so the
// position of an element can be calculated.
constexpr qsizetype kFrameLines = 67;
constexpr qsizetype kBarElements = 13;

// The first element (B1, the front face) of the 3D bar in place k (1..31).
const DrawElement& frontFace(const QList<DrawElement>& g, int k) {
    // Places count from 1. The bar in place 5 starts at 67 + 4 * 13 = 119. The reference points
    // into the caller's list, which has to outlive it.
    return g[kFrameLines + (k - 1) * kBarElements];
}

} // namespace

class TestGraphs : public QObject {
    Q_OBJECT
private slots:
    void barGraphWithoutTimeShowsOnlyTheAxes();
    void barGraphBusiestDayReachesNear499();
    void barGraphBarsStandAtTheirCalendarDay_data();
    void barGraphBarsStandAtTheirCalendarDay();
    void barGraphScaleAndHeightsHaveFourDecimals();
    void barGraphTinyDayStillGetsItsBox();

    void graph3dWithoutTimeShowsOnlyTheFrame();
    void graph3dFrameHasItsSixtySevenLines();
    void graph3dSingleDayIsTallOthersFlat();
    void graph3dBarIsDrawnFromItsThirteenElements();
    void graph3dBarsFollowTheBillingPeriod_data();
    void graph3dBarsFollowTheBillingPeriod();
    void graph3dStartOutsideTheMonthBeginsAtDayOne();
};

void TestGraphs::barGraphWithoutTimeShowsOnlyTheAxes() {
    const QList<DrawElement> g = barGraph(DayTotals());
    // With no time there is no busiest day to scale by, so the two axes are all that is drawn.
    QCOMPARE(g.size(), 2);
    // The initialiser stands in parentheses because its commas would otherwise split the macro's
    // arguments.
    COMPARE_ELEMENT(g[0], (DrawElement{ElementKind::Line, 100, 100, 100, 2000, 0}));
    COMPARE_ELEMENT(g[1], (DrawElement{ElementKind::Line, 100, 2000, 3000, 2000, 0}));
}

void TestGraphs::barGraphBusiestDayReachesNear499() {
    // 1500 / 3600 = 0.41666… is taken as 0.4167, so the bar is 1500.12 tall.
    const QList<DrawElement> g = barGraph(totals({{15, 3600}}));
    QCOMPARE(g.size(), 3);
    // Y grows downwards, so the top is 1999 - 1500.12 = 498.88. The left edge follows 60 + 90 *
    // day, here 60 + 1350 = 1410, and a bar is 70 wide.
    COMPARE_ELEMENT(g[2], (DrawElement{ElementKind::FilledBox, 1410, 498.88, 1480, 1999, 9}));
}

void TestGraphs::barGraphBarsStandAtTheirCalendarDay_data() {
    QTest::addColumn<DayTotals>("days");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("left");

    // Each day has some time, so no bar is left out and the index is the day minus 1.
    DayTotals all{};
    for (int d = 1; d <= 31; ++d)
        all[d] = fixedSeconds(60 * d);
    QTest::newRow("day 1 is the leftmost bar") << all << 0 << 150.0;
    QTest::newRow("day 10 stands under the label 10") << all << 9 << 960.0;
    QTest::newRow("day 20 stands under the label 20") << all << 19 << 1860.0;
    QTest::newRow("day 31 ends inside the axis") << all << 30 << 2850.0;
    // Days without time have no bar, so day 25 is the second one in the list. Its place still
    // comes from the day: 60 + 90 * 25 = 2310.
    QTest::newRow("a later day keeps its place after empty days") << totals({{2, 60}, {25, 60}}) << 1 << 2310.0;
}

void TestGraphs::barGraphBarsStandAtTheirCalendarDay() {
    QFETCH(DayTotals, days);
    QFETCH(int, index);
    QFETCH(double, left);
    const QList<DrawElement> g = barGraph(days);
    // The first two elements are the axes.
    const DrawElement& bar = g[2 + index];
    QCOMPARE(bar.kind, ElementKind::FilledBox);
    QCOMPARE(bar.colour, 9);
    QCOMPARE(bar.x1, left);
    QCOMPARE(bar.x2, left + 70);
    QCOMPARE(bar.y2, 1999.0);
}

void TestGraphs::barGraphScaleAndHeightsHaveFourDecimals() {
    // 1500 / 7 = 214.285714… is used as 214.2857: the busiest bar comes out
    // 1499.9999 tall, not 1500; 0.3 s gives 64.28571, kept as 64.2857.
    const QList<DrawElement> g = barGraph(totals({{1, 0.3}, {2, 7}}));
    QCOMPARE(g.size(), 4);
    // 1999 - 64.2857 = 1934.7143. QCOMPARE allows doubles a relative difference of about one in
    // 10^12, so a missing rounding step in the fourth decimal would fail.
    QCOMPARE(g[2].y1, 1934.7143);
    QCOMPARE(g[3].y1, 499.0001);
}

void TestGraphs::barGraphTinyDayStillGetsItsBox() {
    // 0.0001 s against ten hours rounds to no height at all: a flat box on 1999.
    const QList<DrawElement> g = barGraph(totals({{3, 0.0001}, {4, 36000}}));
    QCOMPARE(g.size(), 4);
    // Top and bottom are both 1999. The box is present because the day has time, even though its
    // height rounds to 0.
    COMPARE_ELEMENT(g[2], (DrawElement{ElementKind::FilledBox, 330, 1999, 400, 1999, 9}));
    QCOMPARE(g[3].x1, 420.0);
    // 1500 / 36000 is rounded to 0.0417, so the bar is 1501.2 tall and its top is at 497.8. The
    // coarse scale is why this is a tolerance and not an exact value.
    QVERIFY(qAbs(g[3].y1 - 499) < 2);
}

void TestGraphs::graph3dWithoutTimeShowsOnlyTheFrame() {
    const QList<DrawElement> g = graph3d(DayTotals(), 1);
    // Without any time the 31 bars are left out altogether, not drawn flat.
    QCOMPARE(g.size(), kFrameLines);
    for (const DrawElement& e : g) {
        QCOMPARE(e.kind, ElementKind::Line);
        QCOMPARE(e.colour, 0);
    }
}

void TestGraphs::graph3dFrameHasItsSixtySevenLines() {
    const QList<DrawElement> g = graph3d(totals({{9, 100}}), 1);
    // One day with time is enough for all 31 bars to be drawn, 470 elements in all. This differs
    // from the bar graph, which leaves out empty days.
    QCOMPARE(g.size(), kFrameLines + 31 * kBarElements);
    const auto line = [](double x1, double y1, double x2, double y2) {
        return DrawElement{ElementKind::Line, x1, y1, x2, y2, 0};
    };
    COMPARE_ELEMENT(g[0], line(1020, 600, 60, 1380));     // left wall, top edge
    COMPARE_ELEMENT(g[10], line(1020, 2600, 60, 3380));   // left wall, last slant
    COMPARE_ELEMENT(g[11], line(60, 3480, 1020, 2700));   // floor, left edge
    COMPARE_ELEMENT(g[16], line(860, 720, 860, 2820));    // left wall uprights step 165
    COMPARE_ELEMENT(g[17], line(1020, 600, 1020, 2700));  // back wall, left edge
    COMPARE_ELEMENT(g[18], line(1020, 600, 7800, 600));   // back wall, top edge
    COMPARE_ELEMENT(g[28], line(1020, 2600, 7800, 2600)); // back wall, last horizontal
    COMPARE_ELEMENT(g[29], line(1220, 600, 1220, 2700));  // back wall, first upright
    // 33 steps of 200 from 1220 lead to 7820, which is 20 beyond the wall's right edge at 7800.
    COMPARE_ELEMENT(g[62], line(7820, 600, 7820, 2700));  // ... and the 34th, past the edge
    COMPARE_ELEMENT(g[63], line(1020, 2700, 7800, 2700)); // back wall, bottom edge
    COMPARE_ELEMENT(g[64], line(60, 3480, 6840, 3480));   // floor, front edge
    COMPARE_ELEMENT(g[65], line(6840, 3480, 7800, 2700)); // floor, right edge
    COMPARE_ELEMENT(g[66], line(7800, 600, 7800, 2700));  // back wall, right edge
    for (qsizetype i = 0; i < kFrameLines; ++i)
        QCOMPARE(g[i].kind, ElementKind::Line);
    // The frame does not depend on the totals.
    const QList<DrawElement> empty = graph3d(DayTotals(), 1);
    // Exact equality is fair here, since the frame is calculated the same way in both lists.
    for (qsizetype i = 0; i < kFrameLines; ++i)
        QVERIFY2(same(g[i], empty[i]), qPrintable(describe(g[i])));
}

void TestGraphs::graph3dSingleDayIsTallOthersFlat() {
    // 2000 / 5000 s = 0.4: the bar is exactly 2000 high and its top reaches 750.
    const QList<DrawElement> g = graph3d(totals({{5, 5000}}), 1);
    QCOMPARE(g.size(), kFrameLines + 31 * kBarElements);
    for (int k = 1; k <= 31; ++k) {
        const DrawElement& face = frontFace(g, k);
        // Front faces stand 200 apart and are 100 wide, on a base line at 2800. A bar of 2000
        // therefore reaches up to 800, and a day without time has its top on the base line.
        QCOMPARE(face.x1, 1000.0 + 200 * k);
        QCOMPARE(face.x2, 1100.0 + 200 * k);
        QCOMPARE(face.y2, 2800.0);
        // Element 6 of a bar is the slanted edge from the front's top left corner to the back,
        // which lies 100 to the right and 50 higher. Hence 750 for the tall bar and 2750 for a
        // flat one.
        const DrawElement& topEdge = g[kFrameLines + (k - 1) * kBarElements + 6];
        if (k == 5) {
            QCOMPARE(face.y1, 800.0);
            QCOMPARE(topEdge.y2, 750.0);
        } else {
            QCOMPARE(face.y1, 2800.0);
            QCOMPARE(topEdge.y2, 2750.0);
        }
    }
}

void TestGraphs::graph3dBarIsDrawnFromItsThirteenElements() {
    const QList<DrawElement> g = graph3d(totals({{1, 5000}}), 1);
    // The list fixes order as well as shape. Element 0 is the front and 1 the side, drawn as an
    // upright box moved up by 50. The small filled boxes roughly fill the slanted ends in steps,
    // because a box has no slanted sides. Elements 5 to 10 are the outline and the edges.
    const QList<DrawElement> expected = {
        {ElementKind::FilledBox, 1200, 800, 1300, 2800, 9},  {ElementKind::FilledBox, 1300, 750, 1400, 2750, 1},
        {ElementKind::FilledBox, 1300, 2750, 1350, 2775, 1}, {ElementKind::FilledBox, 1300, 2775, 1350, 2788, 1},
        {ElementKind::FilledBox, 1350, 2750, 1375, 2763, 1}, {ElementKind::Box, 1200, 800, 1300, 2800, 0},
        {ElementKind::Line, 1200, 800, 1300, 750, 0},        {ElementKind::Line, 1300, 800, 1400, 750, 0},
        {ElementKind::Line, 1300, 750, 1400, 750, 0},        {ElementKind::Line, 1300, 2800, 1400, 2750, 0},
        {ElementKind::Line, 1400, 750, 1400, 2750, 0},       {ElementKind::FilledBox, 1250, 750, 1300, 800, 1},
        {ElementKind::FilledBox, 1225, 775, 1250, 800, 1},
    };
    for (qsizetype i = 0; i < kBarElements; ++i)
        COMPARE_ELEMENT(g[kFrameLines + i], expected[i]);
}

void TestGraphs::graph3dBarsFollowTheBillingPeriod_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("place");
    QTest::addColumn<int>("day");

    QTest::newRow("start 1 begins with day 1") << 1 << 1 << 1;
    QTest::newRow("start 1 ends with day 31") << 1 << 31 << 31;
    QTest::newRow("start 20 begins with day 20") << 20 << 1 << 20;
    // Day 31 is 11 days after day 20, so it takes place 12, and the next place starts again at day
    // 1.
    QTest::newRow("start 20 shows day 31 twelfth") << 20 << 12 << 31;
    QTest::newRow("start 20 wraps to day 1 after 31") << 20 << 13 << 1;
    QTest::newRow("start 20 ends with day 19") << 20 << 31 << 19;
    QTest::newRow("start 31 goes on with day 1") << 31 << 2 << 1;
}

void TestGraphs::graph3dBarsFollowTheBillingPeriod() {
    QFETCH(int, start);
    QFETCH(int, place);
    QFETCH(int, day);
    // Day d has d × 100 s; 2000 / 3100 is used as 0.6452, so day d is 64.52 d high.
    DayTotals t;
    for (int d = 1; d <= 31; ++d)
        t[d] = fixedSeconds(100 * d);
    const QList<DrawElement> g = graph3d(t, static_cast<qint16>(start));
    const DrawElement& face = frontFace(g, place);
    QCOMPARE(face.x1, 1000.0 + 200 * place);
    // Worked in ten-thousandths and divided once, which keeps rounding errors out of the expected
    // value. Day 31 is 2000.12 high, so its top is at 799.88.
    QCOMPARE(face.y1, (28000000 - 645200 * day) / 10000.0);
}

void TestGraphs::graph3dStartOutsideTheMonthBeginsAtDayOne() {
    DayTotals t;
    for (int d = 1; d <= 31; ++d)
        t[d] = fixedSeconds(d);
    const QList<DrawElement> fromOne = graph3d(t, 1);
    // 0 and 32 lie just outside the valid days, and -1 covers the negative side.
    for (const qint16 start : {qint16(0), qint16(32), qint16(-1)}) {
        const QList<DrawElement> g = graph3d(t, start);
        QCOMPARE(g.size(), fromOne.size());
        // The heights differ from day to day, so a period that began on another day would show up
        // in the comparison.
        for (qsizetype i = 0; i < g.size(); ++i)
            QVERIFY2(same(g[i], fromOne[i]), qPrintable(describe(g[i])));
    }
}

// These tests need no application object, as they merely compare lists of elements and draw
// nothing.
QTEST_APPLESS_MAIN(TestGraphs)
#include "test_graphs.moc"
