#include "billing/daysum.h"

#include "core/historyline.h"
#include "core/midpointindex.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The numeric value of a date field. History lines hold plain digits there,
// read directly; anything else takes the general reading of a number.
double fieldValue(QStringView field) {
    if (const std::optional<int> digits = digitValue(field))
        return *digits;
    return numericValue(field);
}

// Day index 1 to 31 of a day number, or nullopt.
std::optional<int> dayIndex(double day) {
    if (day < 1 || day > 31 || day != std::floor(day))
        return std::nullopt;
    return static_cast<int>(day);
}

} // namespace

DayTotals dayTotals(const QStringList& lines, const TextLines& others, const PeriodRule& period, const QString& telno,
                    const QString& telno2) {
    DayTotals totals{};
    if (lines.isEmpty())
        return totals;
    // Only a connection on the date of a counted line can leave it out, and a
    // counted line's date lies in the period. The same date is the same
    // characters, so a line of the other program whose date read the same
    // way lies outside the period is on no counted line's date: it is passed
    // over before its times are read, which is most of a long file's lines.
    MidpointIndex index(FieldsFrom::Start);
    for (qsizetype i = 0; i < others.size(); ++i) {
        const QStringView other = others.at(i);
        if (other.size() < kHistoryLineLength ||
            !period.contains(fieldValue(kYearField.in(other)), fieldValue(kMonthField.in(other)),
                             fieldValue(kDayField.in(other))))
            continue;
        index.add(other);
    }
    index.seal();
    for (const QString& line : lines) {
        const QStringView view(line);
        const double year = fieldValue(kYearField.in(view));
        const double month = fieldValue(kMonthField.in(view));
        const double day = fieldValue(kDayField.in(view));
        if (!period.contains(year, month, day))
            continue;
        const QStringView number = kNumberField.in(view);
        const bool selected = (!telno.isEmpty() && number == telno) || (!telno2.isEmpty() && number == telno2);
        if (!selected)
            continue;
        const auto slot = dayIndex(day);
        const std::optional<ConnectionSeconds> seconds = connectionSeconds(view, FieldsFrom::Start);
        if (!slot || !seconds)
            continue;
        if (index.excludes(view, *seconds))
            continue;
        totals[*slot] += seconds->disconnect - seconds->connect;
    }
    return totals;
}

void daysum(State& st) {
    // Only the loaded slots count; the counts never claim more than the lists hold.
    const qsizetype msn = std::clamp<qsizetype>(st.msncount, 0, st.msnlines.size());
    const qsizetype phone = std::clamp<qsizetype>(st.phonecount, 0, st.phonelines.size());
    // The older history's lines of the period come before the history's, as
    // they did in it; none of them is in the history too.
    const DayTotals totals = dayTotals(st.msnolder + st.msnlines.mid(0, msn), st.phonelines.first(phone),
                                       periodRule(st), st.telno, st.telno2);
    // Entry 0 belongs to no day and is left as it is.
    std::copy(totals.begin() + 1, totals.end(), st.daytotal.begin() + 1);
}
