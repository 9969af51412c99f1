#include "core/historyline.h"

namespace {

constexpr Fixed kDay = fixedSeconds(86400);

// The value of one two-character part of a time: its digits, a blank before or
// after a single digit allowed, as the numeric value of a text passes blanks
// over. Blanks only, or anything else, is no number: -1.
int clockPart(QChar first, QChar second) {
    const unsigned a = unsigned(first.unicode()) - u'0';
    const unsigned b = unsigned(second.unicode()) - u'0';
    if (a <= 9 && b <= 9)
        return int(10 * a + b);
    if (a <= 9 && second == u' ')
        return int(a);
    if (first == u' ' && b <= 9)
        return int(b);
    return -1;
}

// Seconds after midnight of the HH:MM:SS at `at` in the line, or -1 when it is
// no time of day.
qint64 clockSeconds(QStringView line, qsizetype at) {
    const int h = clockPart(line[at + kHourOffset], line[at + kHourOffset + 1]);
    const int m = clockPart(line[at + kMinuteOffset], line[at + kMinuteOffset + 1]);
    const int s = clockPart(line[at + kSecondOffset], line[at + kSecondOffset + 1]);
    if (h < 0 || m < 0 || s < 0 || h > 23 || m > 59 || s > 59)
        return -1;
    return 3600 * h + 60 * m + s;
}

static_assert(kClockPartLength == 2);

} // namespace

std::optional<ConnectionSeconds> connectionSeconds(QStringView line, FieldsFrom from) {
    // From the start both times lie within the first 61 characters; from the
    // end within the last 31. A line that ends inside a time holds none.
    const qsizetype needed = from == FieldsFrom::Start ? kHistoryLineLength : kHistoryTailLength;
    if (line.size() < needed)
        return std::nullopt;
    // Where a full line's first character would stand.
    const qsizetype origin = from == FieldsFrom::Start ? 0 : line.size() - kHistoryLineLength;
    const qint64 connect = clockSeconds(line, origin + kConnectField.at);
    const qint64 disconnect = clockSeconds(line, origin + kDisconnectField.at);
    if (connect < 0 || disconnect < 0)
        return std::nullopt;
    return ConnectionSeconds{fixedSeconds(connect), fixedSeconds(disconnect) + (disconnect < connect ? kDay : 0)};
}
