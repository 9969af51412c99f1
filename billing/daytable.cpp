#include "billing/daytable.h"

namespace {

// A start day outside 1 to 31 (possible only from a hand-edited setting) is
// read as 1, the same place the day sequence wraps to after 31.
int firstday(qint16 start) {
    return start >= 1 && start <= 31 ? start : 1;
}

int nextday(int day) {
    return day >= 31 ? 1 : day + 1;
}

} // namespace

GridLayout grid1col(qint16 start, const std::array<Fixed, 32>& daytotal) {
    GridLayout g;
    g.cols = 3;
    g.rows = 32;
    g.widths = {300, 1300, 1250};
    g.cells.reserve(g.rows);
    g.cells.append({u"日付"_qs, u"時間"_qs, u"累計時間"_qs});
    int day = firstday(start);
    Fixed running = 0;
    for (int row = 1; row < g.rows; ++row, day = nextday(day)) {
        running += daytotal[day];
        g.cells.append({QString::number(day), durtext(daytotal[day]), durtext(running)});
    }
    return g;
}

GridLayout grid2col(qint16 start, const std::array<Fixed, 32>& daytotal) {
    GridLayout g;
    g.cols = 4;
    g.rows = 17;
    g.widths = {280, 1150, 280, 1150};
    g.cells.reserve(g.rows);
    g.cells.append({u"日付"_qs, u"時間"_qs, u"日付"_qs, u"時間"_qs});
    int left = firstday(start);
    for (int row = 1; row < g.rows; ++row, left = nextday(left)) {
        // The right half starts 15 days on, so the left half's last day is
        // repeated at the top of the right half and all 31 days are shown.
        const int right = left + 15 > 31 ? left + 15 - 31 : left + 15;
        g.cells.append(
            {QString::number(left), durtext(daytotal[left]), QString::number(right), durtext(daytotal[right])});
    }
    return g;
}
