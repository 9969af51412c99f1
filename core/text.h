#pragma once
// Number and time conversions shared by every step. Durations are held as
// fixed-point seconds (ten-thousandths of a second) so a half second is exact;
// the graphs work out their bar heights and scale in the same fixed point.

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <optional>

using Fixed = qint64;                     // a value × 10000: seconds; the graphs' twips
inline constexpr Fixed kFixedOne = 10000; // one second

inline constexpr Fixed fixedSeconds(qint64 wholeSeconds) {
    return wholeSeconds * kFixedOne;
}

// Numeric value of a text: blanks are skipped, then an optional sign, digits and
// a fraction are read up to the first other character; no number reads as 0.
double numericValue(QStringView text);

// True when a whole value lies in -32768..32767.
bool fitsInt16(double whole);

// Whole-number conversion, the one rule for every 16-bit number of the
// program: rounded half to even; nullopt when the result does not fit 16 bits.
std::optional<qint16> toInt16(double value);

// The whole-number conversion of the numeric value of a text.
std::optional<qint16> toInt16(QStringView text);

// Rounds half away from zero (display rounding, not the banker's rounding above).
qint64 roundHalfAway(double value);

// The value of a field of plain decimal digits (at most nine), or nullopt when
// it is empty or holds anything else: the date and time fields of a history line.
std::optional<int> digitValue(QStringView field);

// True when every character of the text is an ASCII digit and there is one.
bool allDigits(QStringView text);

// Duration text: "1時間01分01秒", "1分00秒", "59秒". Hours go on past 24.
QString durtext(Fixed seconds);

// Zero-padded decimal text of at least `width` digits (a minus sign comes first).
QString padNumber(qint64 value, int width);
