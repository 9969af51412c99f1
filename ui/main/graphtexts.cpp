/*
 * Turns the day totals into spoken text, one entry per day, joined into a single line.
 */
#include "ui/main/graphtexts.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace {

QString dayWithTime(int day, Fixed seconds) {
    return QString::number(day) + u"日 "_s + durtext(seconds);
}

} // namespace

QString barGraphDescription(const DayTotals& daytotal) {
    QStringList days;
    for (int day = 1; day <= 31; ++day) {
        if (daytotal[day] != 0)
            days.append(dayWithTime(day, daytotal[day]));
    }
    if (days.isEmpty())
        return u"接続時間のある日はありません"_s;
    return days.join(u"、"_s) + u"。ほかの日は0秒"_s;
}

QString graph3dDescription(const DayTotals& daytotal, int start) {
    QStringList days;
    // A start outside 1 to 31 counts as 1, which keeps the index within the days of the table.
    int day = start >= 1 && start <= 31 ? start : 1;
    for (int n = 0; n < 31; ++n) {
        days.append(dayWithTime(day, daytotal[day]));
        // From start 21 the days run 21 to 31, then 1 to 20.
        day = day == 31 ? 1 : day + 1;
    }
    return days.join(u"、"_s);
}
