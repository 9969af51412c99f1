#include "billing_support.h"

#include "billing/period.h"

QString numberfield(const QString& number) {
    return number.leftJustified(30, u' ', true);
}

QString historyline(const QString& number, const QString& date, const QString& from, const QString& to) {
    return numberfield(number) + date + u"(　) "_qs + from + u"～"_qs + to;
}

State periodstate(const QString& year, const QString& month, qint16 start) {
    State st;
    st.start = start;
    setperiod(st, year, month);
    return st;
}
