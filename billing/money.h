#pragma once
// Dollar amounts held exactly. Every charge the tariffs make for a whole number
// of ten-thousandths of a second (0.50 a minute, 5 an hour) is a whole number of
// units of 1/7 200 000 dollar, so rounding to cents sees the true amount and a
// half cent is never moved by binary floating point.

#include <QString>
#include <QtGlobal>

using Money = qint64;
inline constexpr Money kDollar = 7'200'000;
inline constexpr Money kCent = kDollar / 100;

// The amount as a plain number of dollars, for output that wants a number.
inline double dollars(Money amount) {
    return static_cast<double>(amount) / kDollar;
}

// Rounded to whole cents, an exact half away from zero.
qint64 roundCents(Money amount);

// The amount in the form "###,###,##0.#0": grouped by threes, at least one digit
// before the point, always two after it (1234.5 gives "1,234.50").
QString moneyText(Money amount);
