#include "core/historyline.h"

namespace {

constexpr Fixed kDay = fixedSeconds(86400);

// One two-character part of a time: its digits, blanks around them allowed.
std::optional<int> clockPart(QStringView part) {
    while (!part.isEmpty() && part.front() == u' ')
        part = part.mid(1);
    while (!part.isEmpty() && part.back() == u' ')
        part.chop(1);
    return digitValue(part);
}

// Seconds after midnight of a HH:MM:SS field, or nullopt when it is no time of day.
std::optional<Fixed> clockSeconds(QStringView line, const HistoryField& time, FieldsFrom from) {
    const auto h = clockPart(fieldOf(line, time.part(kHourOffset, kClockPartLength), from));
    const auto m = clockPart(fieldOf(line, time.part(kMinuteOffset, kClockPartLength), from));
    const auto s = clockPart(fieldOf(line, time.part(kSecondOffset, kClockPartLength), from));
    if (!h || !m || !s || *h > 23 || *m > 59 || *s > 59)
        return std::nullopt;
    return fixedSeconds(3600 * *h + 60 * *m + *s);
}

} // namespace

std::optional<ConnectionSeconds> connectionSeconds(QStringView line, FieldsFrom from) {
    // From the start both times lie within the first 61 characters; from the
    // end within the last 31. A line that ends inside a time holds none.
    const qsizetype needed = from == FieldsFrom::Start ? kHistoryLineLength : kHistoryTailLength;
    if (line.size() < needed)
        return std::nullopt;
    const auto connect = clockSeconds(line, kConnectField, from);
    const auto disconnect = clockSeconds(line, kDisconnectField, from);
    if (!connect || !disconnect)
        return std::nullopt;
    return ConnectionSeconds{*connect, *disconnect < *connect ? *disconnect + kDay : *disconnect};
}
