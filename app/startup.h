#pragma once
// The spine: settings load with the version check, the file steps of the start
// sequence, and the refresh cycle that every activation of the main window runs.

#include "core/services.h"
#include "core/state.h"

#include <functional>

// Text of the version check's message for the stored and the running version.
QString versionMessage(const QString& stored, const QString& version);

// Reads the settings into the state, then runs the version check.
void settingsload(State& st, Services& sv);

// Rebuilds the history from the archive when `stored` differs from the version.
void versioncheck(State& st, Services& sv, const QString& stored);

// The file steps of the start, under the lock: read the modem log, append,
// archive, de-duplicate.
void startfilesteps(State& st, Services& sv);

// The whole start up to the moment the main window is shown: version, settings,
// the file steps, and `refresh` set. The windows are the caller's.
// `afterSettings` runs between the settings load and the file steps (the
// splash window is shown there).
void startsequence(State& st, Services& sv, const std::function<void()>& afterSettings = {});

// The seven file steps when `refresh` is set (clearing it first), then always
// the day totals, the summary lists and the day table.
void refreshcycle(State& st, Services& sv);

// Only the computations of the refresh cycle.
void recompute(State& st);
