#pragma once
// The desktop warnings before the allowance runs out: which are due as the
// time left falls, each sent once a period. The settings say whether they are
// sent and at how many minutes left, and keep which were sent.

#include "billing/live.h"
#include "core/settings.h"
#include "core/state.h"

#include <QList>
#include <QString>

#include <optional>

struct Warning {
    QString summary;
    QString body;
};

// The minutes of the "warnat" setting; a hand edit that is no list of whole
// minutes gives its default.
QList<int> warningThresholds(SettingsStore& store);

// The warning to send now for the live view, when the time left has reached
// a threshold not yet warned of in the shown period: one warning however many
// thresholds were passed at once (the most urgent), all of them recorded as
// sent. Nothing while the warnings are off, when no threshold is due, or when
// the connection is not in the shown period.
std::optional<Warning> takeDueWarning(const State& st, const LiveView& view, SettingsStore& store);
