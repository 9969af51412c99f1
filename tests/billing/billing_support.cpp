/*
 * Builds billing test states, setting the start day before setperiod runs.
 */
#include "billing_support.h"

#include "billing/period.h"

State periodState(const QString& year, const QString& month, qint16 start) {
    State st;
    st.start = start;
    setperiod(st, year, month);
    return st;
}
