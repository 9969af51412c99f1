#include "billing/daysum.h"

#include "core/historyline.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

constexpr Fixed kDay = fixedSeconds(86400);

// A two-character clock field: digits, blanks around them allowed. Anything
// else is no number, and the line it stands in is not a connection we can time.
std::optional<int> clockField(QStringView field) {
    while (!field.isEmpty() && field.front() == u' ')
        field = field.mid(1);
    while (!field.isEmpty() && field.back() == u' ')
        field.chop(1);
    return digitValue(field);
}

// Seconds of the HH:MM:SS of a time field.
std::optional<Fixed> clockSeconds(QStringView line, const HistoryField& time) {
    const auto h = clockField(time.part(kHourOffset, kClockPartLength).in(line));
    const auto m = clockField(time.part(kMinuteOffset, kClockPartLength).in(line));
    const auto s = clockField(time.part(kSecondOffset, kClockPartLength).in(line));
    // A time of day has at most 23 hours and 59 minutes and seconds; anything
    // else comes from a hand-edited file and could make a duration negative.
    if (!h || !m || !s || *h > 23 || *m > 59 || *s > 59)
        return std::nullopt;
    return fixedSeconds(3600 * *h + 60 * *m + *s);
}

struct Span {
    Fixed start = 0;
    Fixed end = 0; // past midnight when the disconnect time is earlier
};

std::optional<Span> connectionSpan(QStringView line) {
    const auto s = clockSeconds(line, kConnectField);
    const auto e = clockSeconds(line, kDisconnectField);
    if (!s || !e)
        return std::nullopt;
    return Span{*s, *e < *s ? *e + kDay : *e};
}

// The date fields as they stand, one after the other, held without allocating:
// the eight UTF-16 units and how many there are. The fields fill in order, so a
// short line can never give the same key as a different split of a longer one.
struct DateKey {
    quint64 high = 0;
    quint64 low = 0;
    int size = 0;

    bool operator==(const DateKey&) const = default;
};

size_t qHash(const DateKey& key, size_t seed = 0) {
    return qHashMulti(seed, key.high, key.low, key.size);
}

DateKey dateKey(QStringView line) {
    DateKey key;
    const auto add = [&key](QStringView field) {
        for (QChar c : field) {
            quint64& half = key.size < 4 ? key.high : key.low;
            half = (half << 16) | c.unicode();
            ++key.size;
        }
    };
    add(kYearField.in(line));
    add(kMonthField.in(line));
    add(kDayField.in(line));
    return key;
}

// The other program's connections by date, each as twice its midpoint so that
// a midpoint on a half second stays a whole number; sorted for the search.
class MidpointIndex {
public:
    explicit MidpointIndex(const QStringList& others) {
        for (const QString& line : others) {
            const auto span = connectionSpan(line);
            if (span)
                byDate_[dateKey(line)].push_back(span->start + span->end);
        }
        for (auto& mids : byDate_)
            std::sort(mids.begin(), mids.end());
    }

    // True when a connection of the same date has its midpoint strictly inside (start, end).
    bool holdsMidpoint(const DateKey& key, const Span& span) const {
        const auto it = byDate_.constFind(key);
        if (it == byDate_.cend())
            return false;
        const auto after = std::upper_bound(it->cbegin(), it->cend(), 2 * span.start);
        return after != it->cend() && *after < 2 * span.end;
    }

private:
    QHash<DateKey, std::vector<Fixed>> byDate_;
};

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

DayTotals dayTotals(const QStringList& lines, const QStringList& others, const PeriodRule& period, const QString& telno,
                    const QString& telno2) {
    DayTotals totals{};
    if (lines.isEmpty())
        return totals;
    const MidpointIndex index(others);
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
        const auto span = connectionSpan(view);
        if (!slot || !span)
            continue;
        if (index.holdsMidpoint(dateKey(view), *span))
            continue;
        totals[*slot] += span->end - span->start;
    }
    return totals;
}

void daysum(State& st) {
    // Only the loaded slots count; the counts never claim more than the lists hold.
    const qsizetype msn = std::clamp<qsizetype>(st.msncount, 0, st.msnlines.size());
    const qsizetype phone = std::clamp<qsizetype>(st.phonecount, 0, st.phonelines.size());
    const DayTotals totals =
        dayTotals(st.msnlines.mid(0, msn), st.phonelines.mid(0, phone), periodRule(st), st.telno, st.telno2);
    // Entry 0 belongs to no day and is left as it is.
    std::copy(totals.begin() + 1, totals.end(), st.daytotal.begin() + 1);
}
