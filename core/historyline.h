#pragma once
// The 61-character line of the history "msnlog.txt": the one description of
// its fields. The history's own steps write and read it from the start of the
// line; the other program's file is laid out like its last 31 characters, so
// its fields are found by counting from the end of a line instead.

#include "core/text.h"

#include <QByteArrayView>
#include <QStringView>
#include <QtGlobal>
#include <optional>

inline constexpr qsizetype kHistoryLineLength = 61;

// A field of the line: where it starts (0-based, from the start of a line) and
// how many characters it has.
struct HistoryField {
    qsizetype at = 0;
    qsizetype length = 0;

    // The field in a line read from its start.
    constexpr QStringView in(QStringView line) const { return line.mid(at, length); }

    // Its position counted from the end of a full line, the last character being 1.
    constexpr qsizetype fromEnd() const { return kHistoryLineLength - at; }

    // The field in a line of any length whose last characters are laid out
    // like the end of a history line.
    constexpr QStringView fromEndOf(QStringView line) const { return line.mid(line.size() - fromEnd(), length); }

    // A part of this field, `offset` characters into it.
    constexpr HistoryField part(qsizetype offset, qsizetype partLength) const { return {at + offset, partLength}; }
};

// The dialled number, left-aligned and padded with spaces.
inline constexpr HistoryField kNumberField{0, 30};
// The connect date, YYYY.MM.DD.
inline constexpr HistoryField kYearField{30, 4};
inline constexpr HistoryField kMonthField{35, 2};
inline constexpr HistoryField kDayField{38, 2};
// The connect and the disconnect time, HH:MM:SS.
inline constexpr HistoryField kConnectField{44, 8};
inline constexpr HistoryField kDisconnectField{53, 8};

// The two-digit parts of a time field.
inline constexpr qsizetype kHourOffset = 0;
inline constexpr qsizetype kMinuteOffset = 3;
inline constexpr qsizetype kSecondOffset = 6;
inline constexpr qsizetype kClockPartLength = 2;

// The texts between the fields: between year, month and day; between the date
// and the connect time (an ideographic space in parentheses, then a space);
// between the two times (a fullwidth tilde).
inline constexpr QStringView kDateSeparator = u".";
inline constexpr QStringView kDateTimeSeparator = u"(　) ";
inline constexpr QStringView kTimeSeparator = u"～";

// What an other program's line must hold at least: the date and both times.
inline constexpr qsizetype kHistoryTailLength = kHistoryLineLength - kYearField.at;

static_assert(kYearField.at == kNumberField.length);
static_assert(kMonthField.at == kYearField.at + kYearField.length + 1);
static_assert(kDayField.at == kMonthField.at + kMonthField.length + 1);
static_assert(kConnectField.at == kDayField.at + kDayField.length + 4);
static_assert(kDisconnectField.at == kConnectField.at + kConnectField.length + 1);
static_assert(kDisconnectField.at + kDisconnectField.length == kHistoryLineLength);

// Where a line's fields are found: counted from its start, as in the history's
// own lines, or from its end, as in the other program's file, which may hold
// anything before the date.
enum class FieldsFrom { Start, End };

// A line's connect and disconnect second. A disconnect time earlier than the
// connect time lies past midnight, so it has one day added.
struct ConnectionSeconds {
    Fixed connect = 0;
    Fixed disconnect = 0;

    bool operator==(const ConnectionSeconds&) const = default;
};

// The three date fields of a line as they stand: their eight characters,
// held without allocating, so that two dates compare as two words.
struct DateKey {
    quint64 high = 0; // the year's four characters
    quint64 low = 0;  // the month's two, then the day's two

    bool operator==(const DateKey&) const = default;
};

// What the midpoint tests take of a line: its date as written and its seconds.
struct TimedLine {
    DateKey date;
    ConnectionSeconds seconds;

    bool operator==(const TimedLine&) const = default;
};

// The connect and disconnect seconds of a line, the disconnect past midnight
// plus one day, its fields read from the start or from the end. Each
// two-character part of a time is read as a number with the blanks around its
// digits passed over (" 9" is 9). A part of blanks only or with anything else
// in it, an hour above 23, a minute or a second above 59, and a line too short
// to hold both times give nullopt: such a line is not a connection that can be
// timed, and a time past the day could make a duration negative.
std::optional<ConnectionSeconds> connectionSeconds(QStringView line, FieldsFrom from);

// The date of a line that holds both times when read from `from`.
DateKey dateKey(QStringView line, FieldsFrom from);

// A line's date and seconds, nullopt where connectionSeconds gives nullopt.
std::optional<TimedLine> timedLine(QStringView line, FieldsFrom from);

// What timedLine(decodeCp932(bytes), FieldsFrom::End) gives, read in place
// from the bytes when the line ends in the history's own layout: each of its
// last 31 characters a byte from 0x20 to 0x3F (digits, blanks, ':', '.'),
// which CP932 never joins to a neighbour, but for the one in the parentheses
// and the one between the times, each a lead byte with its trail (as "　" and
// "～" are). Then every character's place is known from the bytes alone.
// `inLayout` is false for any other end; such a line must be decoded to be read.
struct TimedTail {
    bool inLayout = false; // the end is in the layout and was read from its bytes
    std::optional<TimedLine> timed;
};
TimedTail timedLineFromEnd(QByteArrayView cp932Line);
