#include "billing_support.h"

#include "billing/period.h"

QString numberField(const QString& number) {
    return number.leftJustified(30, u' ', true);
}

QString historyLine(const QString& number, const QString& date, const QString& from, const QString& to) {
    return numberField(number) + date + u"(　) "_qs + from + u"～"_qs + to;
}

State periodState(const QString& year, const QString& month, qint16 start) {
    State st;
    st.start = start;
    setperiod(st, year, month);
    return st;
}
