/*
 * Lays out the day totals as rows of text under a heading row, in the day order periodOrder gives
 * for the start day. dayGridLayout picks between a table with a running total and a
 * narrower-celled one that sets two halves side by side.
 */
#include "billing/daytable.h"

#include "billing/period.h"

using namespace Qt::Literals::StringLiterals;

GridLayout grid1col(qint16 start, const DayTotals& daytotal) {
    GridLayout g;
    g.cols = 3;
    g.rows = 32;
    g.widths = {300, 1300, 1250};
    g.cells.reserve(g.rows);
    g.cells.append({u"日付"_s, u"時間"_s, u"累計時間"_s});
    Fixed running = 0;
    for (const int day : periodOrder(start)) {
        running += daytotal[day];
        g.cells.append({QString::number(day), durtext(daytotal[day]), durtext(running)});
    }
    return g;
}

GridLayout grid2col(qint16 start, const DayTotals& daytotal) {
    GridLayout g;
    g.cols = 4;
    g.rows = 17;
    g.widths = {280, kNarrowestDurationColumn, 280, kNarrowestDurationColumn};
    g.cells.reserve(g.rows);
    g.cells.append({u"日付"_s, u"時間"_s, u"日付"_s, u"時間"_s});
    // The right half starts 15 days on, so the left half's last day is
    // repeated at the top of the right half and all 31 days are shown.
    const std::array<int, 31> order = periodOrder(start);
    // From start day 1, row 1 pairs days 1 and 16 and row 16 pairs days 16 and 31. Row 16 reads
    // order[30], the last entry, so another row would run past the array.
    for (int row = 1; row < g.rows; ++row) {
        const int left = order[row - 1];
        const int right = order[row + 14];
        g.cells.append(
            {QString::number(left), durtext(daytotal[left]), QString::number(right), durtext(daytotal[right])});
    }
    return g;
}

GridLayout dayGridLayout(qint16 gridset, qint16 start, const DayTotals& daytotal) {
    return gridset == 1 ? grid1col(start, daytotal) : grid2col(start, daytotal);
}
