#pragma once
// The figures of a connection still open, beside the finished ones: how long
// it has lasted, and the period's time left or over and charge counting it.
// The specified lists keep the finished connections only; these stand beside
// them (the main window's caption, the follow forms of the report).

#include "billing/charge.h"
#include "core/state.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

struct LiveFigures {
    Fixed running = 0;   // the open connection so far
    ChargeResult charge; // the display period's figures counting it
};

// `finished` is the period's connected time of the finished connections (what
// List1 shows); the tariff is that of the display month and plan.
LiveFigures liveFigures(Fixed finished, Fixed running, const QString& dispyear, const QString& dispmonth, qint16 ktype);

// The live figures of the shown period, or nothing of the period when the
// connection did not start in it (another month is on display): then only
// `running` counts.
struct LiveView {
    LiveFigures figures;
    bool inPeriod = false;
};
LiveView liveView(const State& st, Fixed running, const QDate& started);

// The caption or status text of a live view: liveLine, or only how long the
// connection has lasted when it is not in the shown period.
QString liveText(const LiveView& v);

// The same in three short lines, for a place in the window: how long it has
// lasted, the time left or over, and the charge.
QStringList liveLines(const LiveView& v);

// One short line: "接続中 12分03秒　残り 1時間47分57秒　$12.00", with "ｵｰﾊﾞ" in place
// of "残り" once the allowance is used up.
QString liveLine(const LiveFigures& f);

// The warnings before the allowance runs out: each threshold is minutes of
// time left (0: the extra charge begins). `warned` has one bit for each
// threshold already warned of in this period, in the order given. Returns the
// indices of the thresholds the time left has now reached, not yet warned of.
QList<int> dueWarnings(const LiveFigures& f, const QList<int>& thresholds, quint32 warned);

// The warning's text for a threshold reached: the time left (or over) and
// the charge so far.
QString warningSummary(const LiveFigures& f);
QString warningBody(const LiveFigures& f);
