/*
 * Turns text into numbers and numbers into text, keeping no state between calls. The lenient way
 * in is numericValue, which reads what it can and falls back to 0; toInt16 then rounds and
 * range-checks its result. The strict way is digitValue and allDigits, which refuse a field over a
 * single blank or sign. On the way out, durtext splits fixed-point seconds with integer arithmetic
 * and has padNumber fill in the zeros.
 */
#include "core/text.h"

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

double numericValue(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipBlanks = [&] {
        while (i < n && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r'))
            ++i;
    };
    skipBlanks();
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Digits and at most one decimal point, with blanks between them passed
    // over ("1 997" is 1997), so a hand-spaced value still reads whole;
    // anything else ends the number.
    QString digits;
    bool point = false;
    // An exponent is not read: "1e5" stops at the "e" and gives 1.
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            digits.append(c);
        } else if (c == u'.' && !point) {
            point = true;
            digits.append(c);
        } else if (c == u' ' || c == u'\t') {
            continue;
        } else {
            break;
        }
    }
    if (digits.isEmpty() || digits == u"."_s)
        return 0.0;
    bool ok = false;
    const double v = digits.toDouble(&ok);
    if (!ok)
        return 0.0;
    return negative ? -v : v;
}

bool fitsInt16(double whole) {
    return std::isfinite(whole) && whole >= -32768.0 && whole <= 32767.0;
}

std::optional<qint16> toInt16(double value) {
    const double r = std::nearbyint(value); // the default rounding mode rounds half to even
    // The range is checked after rounding and before the cast, which is undefined for a double
    // outside qint16. So 32767.4 gives 32767, while 32767.5 rounds to 32768 and gives nullopt.
    if (!fitsInt16(r))
        return std::nullopt;
    return static_cast<qint16>(r);
}

std::optional<qint16> toInt16(QStringView text) {
    return toInt16(numericValue(text));
}

qint64 roundHalfAway(double value) {
    return static_cast<qint64>(std::round(value));
}

std::optional<int> digitValue(QStringView field) {
    // Nine digits reach at most 999999999, which an int holds; ten could overflow the sum below.
    if (field.isEmpty() || field.size() > 9)
        return std::nullopt;
    int value = 0;
    for (QChar c : field) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

bool allDigits(QStringView text) {
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString padNumber(qint64 value, int width) {
    const bool negative = value < 0;
    // The sign is taken off first so that the zeros go behind it: -5 at width 3 gives "-005". A
    // longer number is never cut.
    QString digits = QString::number(negative ? -value : value);
    if (digits.size() < width)
        digits.prepend(QString(width - digits.size(), u'0'));
    return negative ? u'-' + digits : digits;
}

QString durtext(Fixed seconds) {
    // Whole hours and minutes are taken off by subtraction, like counting on a
    // clock face; what is left is the seconds, possibly with a fraction.
    Fixed rest = seconds;
    qint64 hours = 0;
    qint64 minutes = 0;
    // For 3661.5 seconds, 36615000 gives 1 hour, then 615000 gives 1 minute and leaves 15000,
    // shown as "01.5".
    if (rest >= 3600 * kFixedOne) {
        hours = rest / (3600 * kFixedOne);
        rest -= hours * 3600 * kFixedOne;
    }
    if (rest >= 60 * kFixedOne) {
        minutes = rest / (60 * kFixedOne);
        rest -= minutes * 60 * kFixedOne;
    }
    auto secondsText = [](Fixed s, int width) {
        QString whole = padNumber(s / kFixedOne, width);
        Fixed frac = s % kFixedOne;
        if (frac < 0)
            frac = -frac;
        if (frac != 0) {
            // The four places keep the fraction's leading zeros: 500 becomes "0500", then "05",
            // where unpadded it would read as a half.
            QString f = padNumber(frac, 4);
            while (f.endsWith(u'0'))
                f.chop(1);
            whole += u'.' + f;
        }
        return whole;
    };
    if (hours > 0)
        return QString::number(hours) + u"時間"_s + padNumber(minutes, 2) + u"分"_s + secondsText(rest, 2) + u"秒"_s;
    if (minutes > 0)
        return QString::number(minutes) + u"分"_s + secondsText(rest, 2) + u"秒"_s;
    return secondsText(rest, 1) + u"秒"_s;
}
