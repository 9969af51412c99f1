#pragma once
// The spine: settings load with the version check, the file steps of the start
// sequence, and the refresh cycle that every activation of the main window runs.
//
// The file steps run under the lock in the program directory, so two running
// copies never interleave. Their message boxes are shown only once the lock is
// released, and a copy that cannot get the lock within a few seconds runs no
// file step and says so; those functions then return false.

#include "core/files.h"
#include "core/services.h"
#include "core/state.h"

#include <functional>

// Shown (one line: a box in the windows, a line on standard error in the
// report) when another copy keeps the lock.
inline constexpr char16_t kBusyMessage[] = u"他のDozu32がﾌｧｲﾙを使用中のため、ﾌｧｲﾙを読み込めませんでした";

// Shown in its place when the lock cannot be had at all (its folder may not
// be written, something else stands at its place): still no file step runs,
// but the one line names the cause and the lock file, since no other copy is
// there to wait for.
QString lockRefusedMessage(const QString& lockFile, files::LockRefusal why, int error);

// Runs `steps` under the lock with their messages held back until it is
// released. When the lock stays busy, nothing runs, kBusyMessage (or
// lockRefusedMessage) is shown and
// the result is false. While another copy keeps the lock, `waiting` runs
// every few tens of milliseconds (the windows repaint with it).
bool withFileLock(Services& sv, const std::function<void(Services&)>& steps, const std::function<void()>& waiting = {});

// Text of the version check's message for the stored and the running version.
QString versionMessage(const QString& stored, const QString& version);

// Whether a message is the version check's notice, which tells of no failure.
bool isVersionNotice(const QString& text);

// Reads the settings into the state, then runs the version check.
bool settingsload(State& st, Services& sv);

// Rebuilds the history from the archive when `stored` differs from the version.
// The version is stamped only after the rebuild ran.
bool versioncheck(State& st, Services& sv, const QString& stored);

// The file steps of the start, under the lock: read the modem log, append,
// archive, de-duplicate.
bool startfilesteps(State& st, Services& sv, const std::function<void()>& waiting = {});

// The whole start up to the moment the main window is shown: version, settings,
// the file steps, and `refresh` set. The windows are the caller's.
// `afterSettings` runs between the settings load and the file steps (the
// splash window is shown there), `waiting` while the file steps wait for the
// lock. After a busy rebuild the start's file steps are not tried again.
bool startsequence(State& st, Services& sv, const std::function<void()>& afterSettings = {},
                   const std::function<void()>& waiting = {});

// The seven file steps when `refresh` is set (clearing it first), then always
// the day totals, the summary lists and the day table. When the lock stays
// busy, no step runs and `refresh` is set again for the next activation.
// `waiting` runs between tries of a lock another copy holds.
bool refreshcycle(State& st, Services& sv, const std::function<void()>& waiting = {});

// Only the computations of the refresh cycle.
void recompute(State& st);
