/*
 * Rounds exact amounts to cents and turns them into grouped dollar text, which is built from the
 * rounded cents.
 */
#include "billing/money.h"

qint64 roundCents(Money amount) {
    const qint64 whole = amount / kCent;
    const qint64 rest = amount % kCent; // same sign as amount
    // Division truncates toward zero, so half a cent, 36,000 units, leaves rest 36,000 and gives
    // 1; -36,000 gives -1.
    if (2 * rest >= kCent)
        return whole + 1;
    if (2 * rest <= -kCent)
        return whole - 1;
    return whole;
}

QString moneyText(Money amount) {
    const qint64 cents = roundCents(amount);
    // The sign is read after rounding, so -35,999 units gives "0.00" without a minus.
    const bool negative = cents < 0;
    const qint64 magnitude = negative ? -cents : cents;
    const QString digits = QString::number(magnitude / 100);
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3 + 4);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            grouped += u',';
        grouped += digits[i];
    }
    const qint64 fraction = magnitude % 100;
    grouped += u'.';
    grouped += QChar(u'0' + static_cast<char16_t>(fraction / 10));
    grouped += QChar(u'0' + static_cast<char16_t>(fraction % 10));
    return negative ? u'-' + grouped : grouped;
}
