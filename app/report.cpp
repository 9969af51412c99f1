#include "app/report.h"

#include "app/consoleservices.h"
#include "app/startup.h"
#include "billing/charge.h"
#include "billing/period.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>

namespace {

std::optional<QDate> parseDate(const QString& text) {
    static const QRegularExpression form(u"^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"_qs);
    const auto m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QString caption(const State& st) {
    return u"Dozu32 For msn ["_qs + st.dispyear + u"年 "_qs + st.dispmonth + u"月分]"_qs;
}

QString padRight(const QString& text, int width) {
    const int w = displayWidth(text);
    return w >= width ? text : text + QString(width - w, u' ');
}

QString gridText(const GridLayout& grid) {
    QList<int> widths(grid.cols, 0);
    for (const QStringList& row : grid.cells)
        for (int c = 0; c < row.size() && c < grid.cols; ++c)
            widths[c] = std::max(widths[c], displayWidth(row[c]));
    QString out;
    for (const QStringList& row : grid.cells) {
        QString line;
        for (int c = 0; c < row.size() && c < grid.cols; ++c) {
            if (c > 0)
                line += u"  "_qs;
            line += padRight(row[c], widths[c]);
        }
        while (line.endsWith(u' '))
            line.chop(1);
        out += line + u'\n';
    }
    return out;
}

// The dates of the period on display, in order. A display month that is no
// date gives none.
QList<QDate> perioddates(const State& st) {
    QList<QDate> dates;
    for (const PeriodDay& day : perioddays(periodrule(st)))
        dates.append(day.date);
    return dates;
}

// Whole seconds of a duration; the history holds only whole seconds, so this
// never rounds in practice.
qint64 wholeseconds(Fixed f) {
    return f >= 0 ? (f + kFixedOne / 2) / kFixedOne : -((-f + kFixedOne / 2) / kFixedOne);
}

// What the report says beyond the window's own lists: the numbers of both
// plans, the period's dates, the forecast, and what the start noticed.
struct Figures {
    ChargeResult current; // under the plan in the settings
    ChargeResult plan1;
    ChargeResult plan2;
    QList<QDate> dates;
    std::optional<ChargeResult> estimate;
    Fixed estimatedSeconds = 0;
    QStringList notes;
};

Figures figures(const State& st, const QDate& today) {
    Figures f;
    f.current = chargelists(st.daytotal, st.dispyear, st.dispmonth, st.ktype);
    // Both plans for the same period, so the cheaper one is plain to see.
    f.plan1 = chargelists(st.daytotal, st.dispyear, st.dispmonth, 1);
    f.plan2 = chargelists(st.daytotal, st.dispyear, st.dispmonth, 2);
    f.dates = perioddates(st);
    const qsizetype elapsed = std::count_if(f.dates.begin(), f.dates.end(), [&](const QDate& d) { return d <= today; });
    if (f.dates.contains(today)) {
        // Whole seconds, rounded: the estimate is a forecast, not a measurement.
        const Fixed total = f.current.seconds;
        const qint64 days = f.dates.size();
        f.estimatedSeconds = (total * days + elapsed * kFixedOne / 2) / (elapsed * kFixedOne) * kFixedOne;
        f.estimate = computecharge(f.estimatedSeconds, st.dispyear, st.dispmonth, st.ktype);
    }
    return f;
}

// A modem log path that is set but leads nowhere makes the windows show an
// empty month without a word; the report says why.
QStringList modemlognotes(const QString& path) {
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    if (info.isDir())
        return {u"the modem log is a directory: "_qs + path};
    if (!info.exists())
        return {u"the modem log does not exist: "_qs + path};
    return {};
}

QJsonValue isodate(const QList<QDate>& dates, bool last) {
    if (dates.isEmpty())
        return QJsonValue::Null;
    return (last ? dates.last() : dates.first()).toString(Qt::ISODate);
}

QJsonArray toJson(const QStringList& list) {
    QJsonArray a;
    for (const QString& s : list)
        a.append(s);
    return a;
}

} // namespace

int displayWidth(QStringView text) {
    int w = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) ||
                          (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) ||
                          (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) || (u >= 0xFFE0 && u <= 0xFFE6);
        w += wide ? 2 : 1;
    }
    return w;
}

QString usageText() {
    return u"usage: dozu32 [--report [--json] [--today YYYY-MM-DD] [--month YEAR-MONTH]] | --help | --version\n"
           "  (no option)       start the program\n"
           "  --report          run the start and one refresh without windows and print the month\n"
           "  --json            print the report as one JSON object\n"
           "  --today DATE      take DATE as today for the billing period\n"
           "  --month Y-M       show the period of year Y and month M, as typed (1997-4, 1997-04)\n"
           "  --help            this text\n"
           "  --version         the program's name and version\n"_qs;
}

Command parseCommandLine(const QStringList& args, ReportOptions& options, QString& error) {
    bool report = false;
    bool reportOnly = false; // an option that makes sense only with --report
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == u"--help" || a == u"-h")
            return Command::Help;
        if (a == u"--version")
            return Command::Version;
        if (a == u"--report") {
            report = true;
        } else if (a == u"--json") {
            options.json = true;
            reportOnly = true;
        } else if (a == u"--today" || a == u"--month") {
            if (i + 1 >= args.size()) {
                error = a + u" needs a value"_qs;
                return Command::Usage;
            }
            const QString value = args[++i];
            reportOnly = true;
            if (a == u"--today") {
                options.today = parseDate(value);
                if (!options.today) {
                    error = u"--today: not a date of the form YYYY-MM-DD: "_qs + value;
                    return Command::Usage;
                }
            } else {
                static const QRegularExpression form(u"^(\\d{1,4})-(\\d{1,2})$"_qs);
                const auto m = form.match(value);
                const int month = m.hasMatch() ? m.captured(2).toInt() : 0;
                if (!m.hasMatch() || month < 1 || month > 12) {
                    error = u"--month: not a year and month of the form YEAR-MONTH: "_qs + value;
                    return Command::Usage;
                }
                options.year = m.captured(1);
                options.month = m.captured(2);
            }
        } else {
            error = u"unknown argument: "_qs + a;
            return Command::Usage;
        }
    }
    if (reportOnly && !report) {
        error = u"--json, --today and --month go with --report"_qs;
        return Command::Usage;
    }
    return report ? Command::Report : Command::Gui;
}

int runReport(const ReportOptions& options, QString& out) {
    const QDate today = options.today.value_or(QDate::currentDate());
    ConsoleServices sv(today);
    State st;
    QStringList notes;
    // Looked at before the file steps: once read, the modem log is archived and gone.
    startsequence(st, sv, [&] {
        notes = modemlognotes(st.modempath);
        for (const QString& n : notes)
            std::fputs((u"dozu32: "_qs + n + u'\n').toUtf8().constData(), stderr);
    });
    todayperiod(st, sv.today());
    if (options.year && options.month)
        setperiod(st, *options.year, *options.month);
    st.refresh = true;
    refreshcycle(st, sv);

    Figures f = figures(st, today);
    f.notes = notes;

    if (options.json) {
        QJsonObject o;
        o[u"caption"_qs] = caption(st);
        QJsonObject period;
        period[u"dispyear"_qs] = st.dispyear;
        period[u"dispmonth"_qs] = st.dispmonth;
        period[u"nextyear"_qs] = st.nextyear;
        period[u"nextmonth"_qs] = st.nextmonth;
        period[u"start"_qs] = startday(st.start); // the start day the period was taken with
        period[u"first"_qs] = isodate(f.dates, false);
        period[u"last"_qs] = isodate(f.dates, true);
        o[u"period"_qs] = period;
        QJsonArray totals;
        for (Fixed t : st.daytotal)
            totals.append(double(t) / kFixedOne);
        o[u"daytotal"_qs] = totals;
        o[u"list1"_qs] = toJson(st.List1);
        o[u"list2"_qs] = toJson(st.List2);
        QJsonArray grid;
        for (const QStringList& row : st.grid.cells)
            grid.append(toJson(row));
        o[u"grid"_qs] = grid;
        o[u"messages"_qs] = toJson(sv.messages());
        o[u"notes"_qs] = toJson(f.notes);
        QJsonObject plans;
        plans[u"1"_qs] = QJsonObject{{u"list1"_qs, toJson(f.plan1.list1)}, {u"list2"_qs, toJson(f.plan1.list2)}};
        plans[u"2"_qs] = QJsonObject{{u"list1"_qs, toJson(f.plan2.list1)}, {u"list2"_qs, toJson(f.plan2.list2)}};
        o[u"plans"_qs] = plans;
        o[u"plan"_qs] = st.ktype;
        o[u"total_seconds"_qs] = wholeseconds(f.current.seconds);
        o[u"allowance_seconds"_qs] = wholeseconds(f.current.allowance);
        o[u"left_seconds"_qs] = wholeseconds(f.current.left);
        o[u"over_seconds"_qs] = wholeseconds(f.current.over);
        o[u"charge_cents"_qs] = QJsonObject{{u"1"_qs, roundcents(f.plan1.total)}, {u"2"_qs, roundcents(f.plan2.total)}};
        if (f.estimate)
            o[u"estimate"_qs] = QJsonObject{{u"seconds"_qs, wholeseconds(f.estimatedSeconds)},
                                            {u"charge"_qs, dollars(f.estimate->total)},
                                            {u"charge_cents"_qs, roundcents(f.estimate->total)}};
        else
            o[u"estimate"_qs] = QJsonValue::Null;
        out = QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Indented));
        return 0;
    }

    out = caption(st) + u"\n\n"_qs + gridText(st.grid) + u'\n';
    for (const QString& l : st.List1)
        out += l + u'\n';
    out += u'\n';
    for (const QString& l : st.List2)
        out += l + u'\n';
    out += u'\n';
    out += u"プラン1 スタンダードプラン: "_qs + f.plan1.list2.value(f.plan1.list2.size() - 1) + u'\n';
    out += u"プラン2 バリュー２０: "_qs + f.plan2.list2.value(f.plan2.list2.size() - 1) + u'\n';
    if (f.estimate)
        out += u"見込み: "_qs + durtext(f.estimatedSeconds) + u"  $"_qs + moneytext(f.estimate->total) + u'\n';
    return 0;
}
