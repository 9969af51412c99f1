/*
 * Works out the charge as it stands during a connection and words it for display and warnings.
 * liveView adds the running time to the finished day totals and has computeCharge price the sum;
 * the text functions and dueWarnings then only read the figures it returns.
 */
#include "billing/live.h"

#include "billing/period.h"
#include "core/text.h"

#include <numeric>

using namespace Qt::Literals::StringLiterals;

LiveFigures liveFigures(Fixed finished, Fixed running, const QString& dispyear, const QString& dispmonth,
                        qint16 ktype) {
    LiveFigures f;
    f.running = running;
    f.charge = computeCharge(finished + running, dispyear, dispmonth, ktype);
    return f;
}

namespace {

QString leftOrOver(const LiveFigures& f) {
    return f.charge.over > 0 ? u"ｵｰﾊﾞ "_s + durtext(f.charge.over) : u"残り "_s + durtext(f.charge.left);
}

} // namespace

QString liveLine(const LiveFigures& f) {
    return u"接続中 "_s + durtext(f.running) + u"　"_s + leftOrOver(f) + u"　$"_s + moneyText(f.charge.total);
}

// Gives indexes into `thresholds` (minutes), not the minutes themselves. `warned` holds one bit
// for each index, hence the stop at 32, and is not changed here: the caller must set the bits or
// the same warnings come due again. With thresholds 30, 10, 0, bit 0 set and 8 minutes left, only
// index 1 is due.
QList<int> dueWarnings(const LiveFigures& f, const QList<int>& thresholds, quint32 warned) {
    QList<int> due;
    for (qsizetype i = 0; i < thresholds.size() && i < 32; ++i) {
        if (warned & (1u << i))
            continue;
        const Fixed at = fixedSeconds(qint64(thresholds[i]) * 60);
        // None left is the moment the extra charge begins: the time over the
        // allowance, not the time left, tells it (the two are counted against
        // different allowances in some months).
        const bool reached = thresholds[i] <= 0 ? f.charge.over > 0 : f.charge.over > 0 || f.charge.left <= at;
        if (reached)
            due.append(int(i));
    }
    return due;
}

QString warningSummary(const LiveFigures& f) {
    if (f.charge.over > 0)
        return u"Dozu32: 追加料金がかかっています"_s;
    return u"Dozu32: 残り時間 "_s + durtext(f.charge.left);
}

QString warningBody(const LiveFigures& f) {
    return u"接続中 "_s + durtext(f.running) + u"\n"_s + leftOrOver(f) + u"\n合計料金 $"_s + moneyText(f.charge.total);
}

// The start date alone decides whether the connection belongs to the displayed period, both end
// days included. Outside it the finished time is left out, so the figures price the running
// connection by itself, and liveText and liveLines show just its duration.
LiveView liveView(const State& st, Fixed running, const QDate& started) {
    LiveView v;
    const QList<PeriodDay> days = periodDays(periodRule(st));
    v.inPeriod = !days.isEmpty() && started >= days.first().date && started <= days.last().date;
    const Fixed finished = std::accumulate(st.daytotal.begin(), st.daytotal.end(), Fixed{0});
    v.figures = liveFigures(v.inPeriod ? finished : 0, running, st.dispyear, st.dispmonth, st.ktype);
    return v;
}

QString liveText(const LiveView& v) {
    return v.inPeriod ? liveLine(v.figures) : u"接続中 "_s + durtext(v.figures.running);
}

QStringList liveLines(const LiveView& v) {
    QStringList lines{u"接続中 "_s + durtext(v.figures.running)};
    if (v.inPeriod)
        lines << leftOrOver(v.figures) << u"$"_s + moneyText(v.figures.charge.total);
    return lines;
}
