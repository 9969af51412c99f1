/*
 * Calls keep no state here: the stored record is read afresh, widened by what is newly due and
 * written back before the warning is returned. That record is the period's first day and a decimal
 * bit set with a space between; one from another period counts as empty, so a new period starts
 * unwarned.
 */
#include "app/warnings.h"

#include "billing/period.h"

#include <QStringList>

namespace {

// The period a "warned" record belongs to: its first day.
QString periodKey(const State& st) {
    const QList<PeriodDay> days = periodDays(periodRule(st));
    return days.isEmpty() ? QString() : days.first().date.toString(Qt::ISODate);
}

// Bit i stands for position i in the threshold list, not for a number of minutes. A malformed
// record reads as 0, nothing warned yet.
quint32 warnedIn(SettingsStore& store, const QString& period) {
    const QStringList parts = readSetting(store, kWarnedSetting).split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 2 || parts[0] != period)
        return 0;
    bool ok = false;
    const quint32 bits = parts[1].toUInt(&ok);
    return ok ? bits : 0;
}

} // namespace

QList<int> warningThresholds(SettingsStore& store) {
    const auto parse = [](const QString& text) {
        QList<int> minutes;
        for (const QString& part : text.split(u' ', Qt::SkipEmptyParts)) {
            bool ok = false;
            const int m = part.toInt(&ok);
            if (!ok || m < 0 || m > 100000)
                return QList<int>();
            minutes.append(m);
        }
        return minutes;
    };
    const QList<int> set = parse(readSetting(store, kWarnAtSetting));
    // One bad part empties the whole list, so a partly valid setting is replaced by the default,
    // not merged.
    return set.isEmpty() ? parse(kWarnAtSetting.fallback.toString()) : set;
}

std::optional<Warning> takeDueWarning(const State& st, const LiveView& view, SettingsStore& store) {
    if (!view.inPeriod || readSetting(store, kWarnSetting) == u"0")
        return std::nullopt;
    const QString period = periodKey(st);
    if (period.isEmpty())
        return std::nullopt;
    const QList<int> thresholds = warningThresholds(store);
    quint32 warned = warnedIn(store, period);
    const QList<int> due = dueWarnings(view.figures, thresholds, warned);
    if (due.isEmpty())
        return std::nullopt;
    // With warned 2 and positions 0 and 2 due, 2 | 1 | 4 stores 7.
    for (int i : due)
        warned |= 1u << i;
    writeSetting(store, kWarnedSetting, period + u' ' + QString::number(warned));
    return Warning{warningSummary(view.figures), warningBody(view.figures)};
}
