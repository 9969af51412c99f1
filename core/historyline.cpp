#include "core/historyline.h"

#include "core/codec.h"

#include <QtEndian>

#include <cstring>

namespace {

constexpr Fixed kDay = fixedSeconds(86400);

// The value of one two-character part of a time: its digits, a blank before or
// after a single digit allowed, as the numeric value of a text passes blanks
// over. Blanks only, or anything else, is no number: -1.
int clockPart(char16_t first, char16_t second) {
    const unsigned a = unsigned(first) - u'0';
    const unsigned b = unsigned(second) - u'0';
    if (a <= 9 && b <= 9)
        return int(10 * a + b);
    if (a <= 9 && second == u' ')
        return int(a);
    if (first == u' ' && b <= 9)
        return int(b);
    return -1;
}

// Seconds after midnight of the HH:MM:SS whose first character `c(0)` gives,
// or -1 when it is no time of day. `c(k)` is the character k places on, so the
// same rule reads decoded text and bytes that stand for themselves.
template <typename CharAt> qint64 clockSeconds(const CharAt& c) {
    const int h = clockPart(c(kHourOffset), c(kHourOffset + 1));
    const int m = clockPart(c(kMinuteOffset), c(kMinuteOffset + 1));
    const int s = clockPart(c(kSecondOffset), c(kSecondOffset + 1));
    if (h < 0 || m < 0 || s < 0 || h > 23 || m > 59 || s > 59)
        return -1;
    return 3600 * h + 60 * m + s;
}

static_assert(kClockPartLength == 2);

// The connection of two clock readings, the disconnect past midnight plus one day.
std::optional<ConnectionSeconds> connection(qint64 connect, qint64 disconnect) {
    if (connect < 0 || disconnect < 0)
        return std::nullopt;
    return ConnectionSeconds{fixedSeconds(connect), fixedSeconds(disconnect) + (disconnect < connect ? kDay : 0)};
}

// The date key of the eight date characters `c` gives at the places of a full line.
template <typename CharAt> DateKey dateKeyOf(const CharAt& c) {
    const qsizetype y = kYearField.at;
    const qsizetype m = kMonthField.at;
    const qsizetype d = kDayField.at;
    const auto w = [&](qsizetype at) { return quint64(c(at)); };
    return DateKey{w(y) << 48 | w(y + 1) << 32 | w(y + 2) << 16 | w(y + 3),
                   w(m) << 48 | w(m + 1) << 32 | w(d) << 16 | w(d + 1)};
}

static_assert(kYearField.length == 4 && kMonthField.length == 2 && kDayField.length == 2);

// Where a full line's first character would stand in a line of `size`
// characters read from `from`; the line must hold what is read from there.
qsizetype originOf(qsizetype size, FieldsFrom from) {
    return from == FieldsFrom::Start ? 0 : size - kHistoryLineLength;
}

qsizetype neededFrom(FieldsFrom from) {
    // From the start both times lie within the first 61 characters; from the
    // end within the last 31. A line that ends inside a time holds none.
    return from == FieldsFrom::Start ? kHistoryLineLength : kHistoryTailLength;
}

// The end of a line as bytes, when it has the history's own layout: each of
// its last 31 characters one byte from 0x20 to 0x3F, but for the character in
// the parentheses and the one between the times, which are two bytes each. A
// byte below 0x40 is never a lead byte nor a trail, so it is a character of its
// own wherever it stands; a lead byte right after one so starts a character.
// Places are counted in bytes back from the end of the line.
constexpr qsizetype kTailBytes = kHistoryTailLength + 2;
constexpr qsizetype kTimeSeparatorBytes = kHistoryLineLength - kConnectField.at - kConnectField.length + 1; // 10
constexpr qsizetype kInParenthesesBytes = kHistoryLineLength - (kDayField.at + kDayField.length + 1) + 2;   // 22

// The byte place, back from the end, of a character of a full line, in a tail
// of that layout.
constexpr qsizetype backFromEnd(qsizetype at) {
    const qsizetype fromEnd = kHistoryLineLength - at;
    // Characters before a two-byte one lie one byte further back.
    return fromEnd + (at < kConnectField.at + kConnectField.length ? 1 : 0) +
           (at <= kDayField.at + kDayField.length ? 1 : 0);
}

static_assert(backFromEnd(kHistoryLineLength - 1) == 1);
static_assert(backFromEnd(kConnectField.at + kConnectField.length - 1) == kTimeSeparatorBytes + 1);
static_assert(backFromEnd(kDayField.at + kDayField.length) == kInParenthesesBytes + 1);
static_assert(backFromEnd(kYearField.at) == kTailBytes);

quint64 word(const uchar* p) {
    quint64 w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// True when all eight bytes are from 0x20 to 0x3F.
bool eightLow(const uchar* p) {
    constexpr quint64 kTop3 = 0xE0E0E0E0E0E0E0E0ULL;
    constexpr quint64 kAll20 = 0x2020202020202020ULL;
    return (word(p) & kTop3) == kAll20;
}

bool low(uchar b) {
    return (b & 0xE0) == 0x20;
}

// Whether the tail `t` (kTailBytes bytes, the end of a line) has the layout above.
bool historyLayout(const uchar* t) {
    // The one-byte characters: the date and "(" (11 bytes), ") " (2), the
    // connect time (8) and the disconnect time (8).
    const uchar* end = t + kTailBytes;
    return eightLow(t) && low(t[8]) && low(t[9]) && low(t[10]) && low(end[-kInParenthesesBytes + 2]) &&
           low(end[-kInParenthesesBytes + 3]) && eightLow(end - kTimeSeparatorBytes - 8) && eightLow(end - 8) &&
           formsCp932Pair(end[-kInParenthesesBytes], end[-kInParenthesesBytes + 1]) &&
           formsCp932Pair(end[-kTimeSeparatorBytes], end[-kTimeSeparatorBytes + 1]);
}

static_assert(kTailBytes - kInParenthesesBytes == 11);

// Seconds after midnight of the HH:MM:SS in the eight bytes at `p`, each from
// 0x20 to 0x3F, or -1 when it is no time of day. Six digits, as nearly every
// time is, are read all at once; blanks go the way of the decoded text.
qint64 clockSecondsOf(const uchar* p) {
    const quint64 w = qFromLittleEndian<quint64>(p);
    // The six digit places, the separators left out.
    constexpr quint64 kPlaces = 0xFFFF00FFFF00FFFFULL;
    constexpr quint64 kBit4 = 0x1010101010101010ULL & kPlaces;
    const quint64 nibbles = w & 0x0F0F0F0F0F0F0F0FULL & kPlaces;
    // From 0x20 to 0x3F a digit is a byte with bit 4 set and a low half
    // below ten, which adding six does not carry into bit 4.
    if ((w & kBit4) == kBit4 && ((nibbles + 0x0606060606060606ULL) & kBit4) == 0) {
        const auto digit = [nibbles](int at) { return int(nibbles >> (8 * at) & 0xF); };
        const int h = 10 * digit(kHourOffset) + digit(kHourOffset + 1);
        const int m = 10 * digit(kMinuteOffset) + digit(kMinuteOffset + 1);
        const int s = 10 * digit(kSecondOffset) + digit(kSecondOffset + 1);
        if (h > 23 || m > 59 || s > 59)
            return -1;
        return 3600 * h + 60 * m + s;
    }
    return clockSeconds([p](qsizetype k) { return char16_t(p[k]); });
}

static_assert(kHourOffset == 0 && kMinuteOffset == 3 && kSecondOffset == 6 && kConnectField.length == 8);

} // namespace

std::optional<ConnectionSeconds> connectionSeconds(QStringView line, FieldsFrom from) {
    if (line.size() < neededFrom(from))
        return std::nullopt;
    const qsizetype origin = originOf(line.size(), from);
    const auto at = [&](qsizetype field) { return [&line, field](qsizetype k) { return line[field + k].unicode(); }; };
    return connection(clockSeconds(at(origin + kConnectField.at)), clockSeconds(at(origin + kDisconnectField.at)));
}

DateKey dateKey(QStringView line, FieldsFrom from) {
    Q_ASSERT(line.size() >= neededFrom(from));
    const qsizetype origin = originOf(line.size(), from);
    return dateKeyOf([&](qsizetype at) { return line[origin + at].unicode(); });
}

std::optional<TimedLine> timedLine(QStringView line, FieldsFrom from) {
    // Many lines are too short to be read from the start (the other
    // program's lines, for the day totals); they are told at once.
    if (line.size() < neededFrom(from))
        return std::nullopt;
    const std::optional<ConnectionSeconds> seconds = connectionSeconds(line, from);
    if (!seconds)
        return std::nullopt;
    return TimedLine{dateKey(line, from), *seconds};
}

TimedTail timedLineFromEnd(QByteArrayView cp932Line) {
    if (cp932Line.size() < kTailBytes)
        return {};
    const auto* end = reinterpret_cast<const uchar*>(cp932Line.data() + cp932Line.size());
    if (!historyLayout(end - kTailBytes))
        return {};
    // Every character read is a byte that stands for itself.
    const auto c = [end](qsizetype at) { return char16_t(end[-backFromEnd(at)]); };
    const std::optional<ConnectionSeconds> seconds = connection(clockSecondsOf(end - backFromEnd(kConnectField.at)),
                                                                clockSecondsOf(end - backFromEnd(kDisconnectField.at)));
    if (!seconds)
        return {true, std::nullopt};
    return {true, TimedLine{dateKeyOf(c), *seconds}};
}
