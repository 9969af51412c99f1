#include "billing/graphs.h"

#include "billing/period.h"

#include <algorithm>
#include <cmath>

namespace {

// Bar heights (twips) and their scale (twips a second) are worked out in the
// day totals' own fixed point with four decimals, so a bar's corners are
// exact decimals.

constexpr double toTwips(Fixed v) {
    return static_cast<double>(v) / kFixedOne;
}

// Divides by 10000 rounding an exact half to the even neighbour, like every
// other conversion to four decimals.
Fixed dropFourDecimals(qint64 v) {
    qint64 q = v / kFixedOne;
    qint64 r = v % kFixedOne;
    if (r < 0) {
        r += kFixedOne;
        --q;
    }
    if (r * 2 > kFixedOne || (r * 2 == kFixedOne && (q & 1) != 0))
        ++q;
    return q;
}

// The scale is held in single precision and then taken to four decimals before
// it multiplies a total; both roundings show in the bar heights.
Fixed scaleFor(double height, Fixed largest) {
    if (largest == 0)
        return 0;
    const float scale = static_cast<float>(height * kFixedOne / static_cast<double>(largest));
    // A float times 10000 is exact in a double, so the rounding sees the true value.
    return static_cast<Fixed>(std::nearbyint(static_cast<double>(scale) * kFixedOne));
}

// total (seconds × 10000) × scale (× 10000), back to four decimals.
Fixed barHeight(Fixed total, Fixed scale) {
    return dropFourDecimals(total * scale);
}

DrawElement line(double x1, double y1, double x2, double y2, int colour = 0) {
    return {ElementKind::Line, x1, y1, x2, y2, colour};
}

DrawElement box(double x1, double y1, double x2, double y2, int colour = 0) {
    return {ElementKind::Box, x1, y1, x2, y2, colour};
}

DrawElement filled(double x1, double y1, double x2, double y2, int colour) {
    return {ElementKind::FilledBox, x1, y1, x2, y2, colour};
}

// The longest day of the period; the bars are scaled to it.
Fixed largestTotal(const DayTotals& daytotal, const std::array<int, 31>& days) {
    Fixed largest = 0;
    for (const int day : days)
        largest = std::max(largest, daytotal[day]);
    return largest;
}

constexpr int kBlack = 0;
constexpr int kDarkBlue = 1;
constexpr int kBlue = 9;

} // namespace

QList<DrawElement> barGraph(const DayTotals& daytotal) {
    // Calendar order, whatever the start day: the order of a period from day 1.
    const std::array<int, 31> days = periodOrder(1);
    const Fixed largest = largestTotal(daytotal, days);
    const Fixed scale = scaleFor(1500, largest);

    QList<DrawElement> out;
    out.reserve(2 + 31);
    out.append(line(100, 100, 100, 2000, kBlack));
    out.append(line(100, 2000, 3000, 2000, kBlack));
    if (largest == 0)
        return out;

    // Day 1 is always the leftmost bar; days without time keep their gap.
    constexpr Fixed bottom = 1999 * kFixedOne;
    int x = 150;
    for (const int day : days) {
        if (daytotal[day] != 0) {
            const Fixed h = barHeight(daytotal[day], scale);
            out.append(filled(x, toTwips(bottom - h), x + 70, 1999, kBlue));
        }
        x += 90;
    }
    return out;
}

QList<DrawElement> graph3d(const DayTotals& daytotal, qint16 start) {
    const std::array<int, 31> days = periodOrder(start);
    const Fixed largest = largestTotal(daytotal, days);
    const Fixed scale = scaleFor(2000, largest);

    QList<DrawElement> out;
    out.reserve(67 + 31 * 13);

    // The open box: left wall, floor edges and back wall with their grid lines.
    for (int i = 0; i <= 10; ++i)
        out.append(line(1020, 600 + 200 * i, 60, 1380 + 200 * i));
    out.append(line(60, 3480, 1020, 2700));
    for (int i = 0; i <= 4; ++i)
        out.append(line(60 + 200 * i, 1380 - 165 * i, 60 + 200 * i, 3480 - 165 * i));
    out.append(line(1020, 600, 1020, 2700));
    out.append(line(1020, 600, 7800, 600));
    for (int i = 1; i <= 10; ++i)
        out.append(line(1020, 600 + 200 * i, 7800, 600 + 200 * i));
    for (int i = 1; i <= 34; ++i)
        out.append(line(1020 + 200 * i, 600, 1020 + 200 * i, 2700));
    out.append(line(1020, 2700, 7800, 2700));
    out.append(line(60, 3480, 6840, 3480));
    out.append(line(6840, 3480, 7800, 2700));
    out.append(line(7800, 600, 7800, 2700));

    if (largest == 0)
        return out;

    // Every day of the period gets its bar, days without time a flat one, so
    // the row always has 31 places.
    constexpr double b = 2800;
    constexpr Fixed base = 2800 * kFixedOne;
    double x = 1200;
    for (const int day : days) {
        const double t = toTwips(base - barHeight(daytotal[day], scale));
        out.append(filled(x, t, x + 100, b, kBlue));
        out.append(filled(x + 100, t - 50, x + 200, b - 50, kDarkBlue));
        out.append(filled(x + 100, b - 50, x + 150, b - 25, kDarkBlue));
        out.append(filled(x + 100, b - 25, x + 150, b - 12, kDarkBlue));
        out.append(filled(x + 150, b - 50, x + 175, b - 37, kDarkBlue));
        out.append(box(x, t, x + 100, b));
        out.append(line(x, t, x + 100, t - 50));
        out.append(line(x + 100, t, x + 200, t - 50));
        out.append(line(x + 100, t - 50, x + 200, t - 50));
        out.append(line(x + 100, b, x + 200, b - 50));
        out.append(line(x + 200, t - 50, x + 200, b - 50));
        // The top is filled after its edges and covers part of the left one.
        out.append(filled(x + 50, t - 50, x + 100, t, kDarkBlue));
        out.append(filled(x + 25, t - 25, x + 50, t, kDarkBlue));
        x += 200;
    }
    return out;
}
