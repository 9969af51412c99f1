#include "app/report.h"

#include "app/caption.h"
#include "app/consoleservices.h"
#include "app/startup.h"
#include "billing/charge.h"
#include "billing/period.h"
#include "core/files.h"
#include "core/modemlogconfig.h"
#include "history/inputs.h"
#include "history/phone.h"
#include "history/readahead.h"
#include "history/roadrecord.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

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
                line += u"  "_s;
            line += padRight(row[c], widths[c]);
        }
        while (line.endsWith(u' '))
            line.chop(1);
        out += line + u'\n';
    }
    return out;
}

// Whole seconds of a duration; the history holds only whole seconds, so this
// never rounds in practice.
qint64 wholeSeconds(Fixed f) {
    return f >= 0 ? (f + kFixedOne / 2) / kFixedOne : -((-f + kFixedOne / 2) / kFixedOne);
}

// What the report says beyond the window's own lists: the numbers of both
// plans, the period's dates, the forecast, and what the start noticed.
struct Figures {
    ChargeResult current; // under the plan in the settings
    ChargeResult plan1;
    ChargeResult plan2;
    QList<PeriodDay> days; // none when the display month is no date
    std::optional<ChargeResult> estimate;
    Fixed estimatedSeconds = 0;
    QStringList notes;
};

Figures figures(const State& st, const QDate& today) {
    Figures f;
    f.current = chargeLists(st.daytotal, st.dispyear, st.dispmonth, st.ktype);
    // Both plans for the same period, so the cheaper one is plain to see.
    f.plan1 = chargeLists(st.daytotal, st.dispyear, st.dispmonth, 1);
    f.plan2 = chargeLists(st.daytotal, st.dispyear, st.dispmonth, 2);
    f.days = periodDays(periodRule(st));
    const auto elapsed =
        std::count_if(f.days.begin(), f.days.end(), [&](const PeriodDay& d) { return d.date <= today; });
    const bool holdsToday =
        std::any_of(f.days.begin(), f.days.end(), [&](const PeriodDay& d) { return d.date == today; });
    if (holdsToday) {
        // Whole seconds, rounded: the estimate is a forecast, not a measurement.
        const Fixed total = f.current.seconds;
        const qint64 days = f.days.size();
        f.estimatedSeconds = (total * days + elapsed * kFixedOne / 2) / (elapsed * kFixedOne) * kFixedOne;
        f.estimate = computeCharge(f.estimatedSeconds, st.dispyear, st.dispmonth, st.ktype);
    }
    return f;
}

// No modem log path, on a system whose dial-up hooks write one (their
// configuration is there once they are installed): the note names that log,
// so the user knows what to set.
QStringList unsetModemLogNotes() {
    const ModemlogConfigRead hooks = readModemlogConfig(modemlogConfigPath());
    if (!hooks.found)
        return {};
    return {u"no modem log path set; the pppd and NetworkManager hooks write "_s + hooks.config.log +
            u": set it under ﾌｧｲﾙ(F) → MODEMLOG設定"_s};
}

// The log taken aside that the next refresh finishes first, or an empty
// text. The road's record names it, whatever the setting has become since;
// one no record names is looked for beside the setting's log, as the road
// does. The record is only read here: the file steps deal with its faults.
QString waitingTakenLog(Services& sv, const QString& path) {
    RoadRecord record;
    if (readRoadRecord(sv, record) == RoadRead::Read && isTakenName(record.log) && files::exists(record.log))
        return record.log;
    const QString taken = takenPath(files::linkTarget(path));
    return files::exists(taken) ? taken : QString();
}

// A modem log path that is set but leads nowhere makes the windows show an
// empty month without a word; the report says why. A missing file is also
// what every run after an archive sees until the modem driver writes again,
// so the note names both causes.
} // namespace

QStringList modemLogNotes(Services& sv, const QString& path) {
    if (path.isEmpty())
        return unsetModemLogNotes();
    const QFileInfo info(path);
    if (info.isDir())
        return {u"the modem log is a directory: "_s + path};
    if (info.exists())
        return {};
    // Taken aside by a run that could not finish it: it is read again now.
    if (const QString taken = waitingTakenLog(sv, path); !taken.isEmpty())
        return {u"a modem log taken aside waits to be finished: "_s + taken};
    if (!info.dir().exists())
        return {u"the modem log's folder does not exist: "_s + path};
    return {u"no modem log (nothing new since it was archived, or a wrong path): "_s + path};
}

namespace {

QJsonValue isoDate(const QList<PeriodDay>& days, bool last) {
    if (days.isEmpty())
        return QJsonValue::Null;
    return (last ? days.last() : days.first()).date.toString(Qt::ISODate);
}

QJsonArray toJson(const QStringList& list) {
    QJsonArray a;
    for (const QString& s : list)
        a.append(s);
    return a;
}

// The plan the charges were computed for: the tariffs charge every `ktype`
// but the standard plan's 1 as the value plan (a hand-edited 0, 3 or text).
int chargedPlan(qint16 ktype) {
    return ktype == 1 ? 1 : 2;
}

QJsonObject jsonObject(const State& st, const QStringList& messages, const Figures& f) {
    QJsonObject o;
    o[u"jsonversion"_s] = kJsonVersion;
    o[u"caption"_s] = mainCaption(st);
    QJsonObject period;
    period[u"dispyear"_s] = st.dispyear;
    period[u"dispmonth"_s] = st.dispmonth;
    period[u"nextyear"_s] = st.nextyear;
    period[u"nextmonth"_s] = st.nextmonth;
    period[u"start"_s] = startDay(st.start); // the start day the period was taken with
    period[u"first"_s] = isoDate(f.days, false);
    period[u"last"_s] = isoDate(f.days, true);
    o[u"period"_s] = period;
    QJsonArray totals;
    for (Fixed t : st.daytotal)
        totals.append(double(t) / kFixedOne);
    o[u"daytotal"_s] = totals;
    o[u"list1"_s] = toJson(st.List1);
    o[u"list2"_s] = toJson(st.List2);
    QJsonArray grid;
    for (const QStringList& row : st.grid.cells)
        grid.append(toJson(row));
    o[u"grid"_s] = grid;
    o[u"messages"_s] = toJson(messages);
    o[u"notes"_s] = toJson(f.notes);
    QJsonObject plans;
    plans[u"1"_s] = QJsonObject{{u"list1"_s, toJson(f.plan1.list1)}, {u"list2"_s, toJson(f.plan1.list2)}};
    plans[u"2"_s] = QJsonObject{{u"list1"_s, toJson(f.plan2.list1)}, {u"list2"_s, toJson(f.plan2.list2)}};
    o[u"plans"_s] = plans;
    o[u"plan"_s] = chargedPlan(st.ktype);
    o[u"total_seconds"_s] = wholeSeconds(f.current.seconds);
    o[u"allowance_seconds"_s] = wholeSeconds(f.current.allowance);
    o[u"left_seconds"_s] = wholeSeconds(f.current.left);
    o[u"over_seconds"_s] = wholeSeconds(f.current.over);
    o[u"charge_cents"_s] = QJsonObject{{u"1"_s, roundCents(f.plan1.total)}, {u"2"_s, roundCents(f.plan2.total)}};
    if (f.estimate)
        o[u"estimate"_s] = QJsonObject{{u"seconds"_s, wholeSeconds(f.estimatedSeconds)},
                                       {u"charge"_s, dollars(f.estimate->total)},
                                       {u"charge_cents"_s, roundCents(f.estimate->total)}};
    else
        o[u"estimate"_s] = QJsonValue::Null;
    return o;
}

QString textReport(const State& st, const Figures& f) {
    QString out = mainCaption(st) + u"\n\n"_s + gridText(st.grid) + u'\n';
    for (const QString& l : st.List1)
        out += l + u'\n';
    out += u'\n';
    for (const QString& l : st.List2)
        out += l + u'\n';
    out += u'\n';
    out += u"プラン1 "_s + QString::fromUtf16(kStandardPlanName) + u": "_s +
           f.plan1.list2.value(f.plan1.list2.size() - 1) + u'\n';
    out += u"プラン2 "_s + QString::fromUtf16(kValuePlanName) + u": "_s +
           f.plan2.list2.value(f.plan2.list2.size() - 1) + u'\n';
    if (f.estimate)
        out += u"見込み: "_s + durtext(f.estimatedSeconds) + u"  $"_s + moneyText(f.estimate->total) + u'\n';
    return out;
}

// "1997-04-01..1997-04-30 合計 1時間30分00秒 残り 30分00秒 $12.00": short
// enough for a status bar, in the words of the lists.
QString onelineText(const State& st, const Figures& f) {
    QString out = f.days.isEmpty()
                      ? periodText(st)
                      : f.days.first().date.toString(Qt::ISODate) + u".."_s + f.days.last().date.toString(Qt::ISODate);
    out += u" 合計 "_s + durtext(f.current.seconds);
    if (f.current.over != 0)
        out += u" ｵｰﾊﾞ "_s + durtext(f.current.over);
    else
        out += u" 残り "_s + durtext(f.current.left);
    out += u" $"_s + moneyText(f.current.total);
    return out;
}

QString onelineReport(const State& st, const Figures& f) {
    return onelineText(st, f) + u'\n';
}

// The days in the order of the period, each with its own seconds and the
// running total, in whole seconds for a spreadsheet.
QString csvReport(const State& st, const Figures& f) {
    QString out = u"date,seconds,running_seconds\n"_s;
    Fixed running = 0;
    for (const PeriodDay& d : f.days) {
        const Fixed day = st.daytotal[d.day];
        running += day;
        out += d.date.toString(Qt::ISODate) + u',' + QString::number(wholeSeconds(day)) + u',' +
               QString::number(wholeSeconds(running)) + u'\n';
    }
    return out;
}

} // namespace

void sayOnStderr(const QString& line) {
    std::fputs((u"dozu32: "_s + line + u'\n').toUtf8().constData(), stderr);
}

QJsonObject reportObject(const State& st, const QStringList& messages, const QStringList& notes, const QDate& today) {
    Figures f = figures(st, today);
    f.notes = notes;
    return jsonObject(st, messages, f);
}

QString reportLine(const State& st, const QDate& today) {
    return onelineText(st, figures(st, today));
}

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

int runReport(const ReportOptions& options, QString& out) {
    const QDate today = options.today.value_or(QDate::currentDate());
    ConsoleServices sv(today);
    if (options.format == ReportFormat::Alert)
        sv.sendNoticeToSystemLog();
    State st;
    QStringList notes;
    // The other program's file is only read, never written: it is read on a
    // thread of its own while the modem log's steps wait for the disk, and
    // the history's lines are marked beside the archive's writes.
    ReadAhead reads;
    // Looked at before the file steps: once read, the modem log is archived and gone.
    const bool started = startsequence(
        st, sv,
        [&] {
            if (!st.settingsfailed)
                if (const QString other = phoneInput(st, sv); !other.isEmpty())
                    reads.readOther(other);
            notes = modemLogNotes(sv, st.modempath);
            // --alert prints nothing unless over; a message box's text still goes out.
            if (options.format == ReportFormat::Alert)
                return;
            for (const QString& n : notes)
                sayOnStderr(n);
        },
        {}, nullptr, nullptr, &reads);
    todayperiod(st, sv.today());
    if (options.year && options.month)
        setperiod(st, *options.year, *options.month);
    // Another copy kept the files: its one line went to standard error, and
    // a report of files that were not read would mislead.
    if (!started && !st.settingsfailed)
        return kBusyStatus;
    st.refresh = true;
    if (!refreshcycle(st, sv, {}, nullptr, &reads))
        return kBusyStatus;

    Figures f = figures(st, today);
    f.notes = notes;
    // Whatever failed without a message of its own is said here; with any
    // failure the figures are printed but the status says they may miss
    // connections, so that a script never takes them for the whole month.
    for (const QString& failure : std::as_const(st.filefailures))
        sayOnStderr(failure);
    const bool failed = !st.filefailures.isEmpty() || std::any_of(sv.messages().begin(), sv.messages().end(),
                                                                  [](const QString& m) { return !isNotice(m); });
    const int status = failed ? kFailedStatus : 0;

    switch (options.format) {
    case ReportFormat::Text:
        out = textReport(st, f);
        return status;
    case ReportFormat::Json:
        out = QString::fromUtf8(QJsonDocument(jsonObject(st, sv.messages(), f)).toJson(QJsonDocument::Indented));
        return status;
    case ReportFormat::Oneline:
        out = onelineReport(st, f);
        return status;
    case ReportFormat::Csv:
        out = csvReport(st, f);
        return status;
    case ReportFormat::Alert:
        // For cron: silent and 0 within the allowance, one line and 1 over
        // it; after a failure neither, and the line is printed either way.
        if (failed) {
            out = onelineReport(st, f);
            return kFailedStatus;
        }
        if (f.current.over == 0) {
            out.clear();
            return 0;
        }
        out = onelineReport(st, f);
        return 1;
    }
    return status;
}
