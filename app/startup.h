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

#include <QList>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

class ReadAhead;
class StartAhead;

// Shown (one line: a box in the windows, a line on standard error in the
// report) when another copy keeps the lock.
inline constexpr char16_t kBusyMessage[] = u"他のDozu32がﾌｧｲﾙを使用中のため、ﾌｧｲﾙを読み込めませんでした";

// Shown in its place when the lock cannot be had at all (its folder may not
// be written, something else stands at its place): still no file step runs,
// but the one line names the cause and the lock file, since no other copy is
// there to wait for.
QString lockRefusedMessage(const QString& lockFile, files::LockRefusal why, int error);

// One wait for a lock another copy holds, over as many tries as it takes:
// the windows try again while it lasts instead of blocking, and the user is
// told once per wait, when the lock has stayed busy for the usual wait (at
// once when it cannot be had at all).
class LockWait {
public:
    // How long the first try of a wait waits; the tries after it do not wait.
    explicit LockWait(std::chrono::milliseconds firstTry) : firstTry_(firstTry) {}

    // Another copy kept the lock at the last try.
    bool waiting() const { return since_.has_value(); }
    // The user was told of this wait.
    bool told() const { return told_; }

    // Takes on another wait's state: the same wait, told or not, goes on.
    void carryOn(const LockWait& earlier) {
        since_ = earlier.since_;
        told_ = earlier.told_;
    }
    // The user was told of the busy files by another step (the version check).
    void markTold();

private:
    friend bool withFileLock(Services&, const std::function<void(Services&)>&, const std::function<void()>&, LockWait*);
    std::chrono::milliseconds firstTry_;
    std::optional<std::chrono::steady_clock::time_point> since_;
    bool told_ = false;
};

// The usual wait before the user is told that another copy keeps the files.
inline constexpr std::chrono::milliseconds kLockWait{5000};

// Runs `steps` under the lock with their messages held back until it is
// released. When the lock stays busy, nothing runs, kBusyMessage (or
// lockRefusedMessage) is shown and
// the result is false. While another copy keeps the lock, `waiting` runs
// every few tens of milliseconds (the windows repaint with it). With `wait`
// the try is one of that wait's, and the message comes as it says.
bool withFileLock(Services& sv, const std::function<void(Services&)>& steps, const std::function<void()>& waiting = {},
                  LockWait* wait = nullptr);

// The services the steps see while the lock is held: their message boxes are
// held back and shown once it is released, in the order they came. A box left
// open with the lock held would keep a second copy waiting for as long as
// nobody closes it.
class HeldMessages final : public ForwardingServices {
public:
    using ForwardingServices::ForwardingServices;
    void message(const QString& text, Icon icon) override { held_.append({text, icon}); }
    void showHeld();

private:
    QList<std::pair<QString, Icon>> held_;
};

// Text of the version check's message for the stored and the running version.
QString versionMessage(const QString& stored, const QString& version);

// Whether a message is the version check's notice, which tells of no failure.
bool isVersionNotice(const QString& text);

// Whether a message is a notice that tells of no failure: the version
// check's, or where a new user's first read of a shared log began.
bool isNotice(const QString& text);

// Reads the settings into the state, then runs the version check.
bool settingsload(State& st, Services& sv);

// Rebuilds the history from the archive when `stored` differs from the version.
// The version is stamped only after the rebuild ran.
bool versioncheck(State& st, Services& sv, const QString& stored);

// The file steps of the start, under the lock: read the modem log, append,
// archive, de-duplicate.
// With `reads`, the history's lines are marked there for the refresh that
// follows (see history/readahead.h).
bool startfilesteps(State& st, Services& sv, const std::function<void()>& waiting = {}, LockWait* wait = nullptr,
                    ReadAhead* reads = nullptr);

// The steps themselves, for a caller that holds the lock: the start's, and
// the seven of a refresh. With `reads`, the history's lines are marked
// there once the modem log is in the history, and the refresh takes what
// it finds there, the other program's file read ahead included.
void runStartSteps(State& st, Services& locked, ReadAhead* reads = nullptr);
void runRefreshSteps(State& st, Services& locked, ReadAhead* reads = nullptr);

// The whole start up to the moment the main window is shown: version, settings,
// the file steps, and `refresh` set. The windows are the caller's.
// `afterSettings` runs between the settings load and the file steps (the
// splash window is shown there), `waiting` while the file steps wait for the
// lock. After a busy rebuild the start's file steps are not tried again.
// With `ahead`, the file steps and the first refresh's run there, beside
// what the caller does next, when the lock is free at once (see
// app/startahead.h); `refresh` is then set as those steps leave it. With
// `reads`, the file steps mark the history there for the first refresh.
bool startsequence(State& st, Services& sv, const std::function<void()>& afterSettings = {},
                   const std::function<void()>& waiting = {}, LockWait* wait = nullptr, StartAhead* ahead = nullptr,
                   ReadAhead* reads = nullptr);

// The seven file steps when `refresh` is set (clearing it first), then always
// the day totals, the summary lists and the day table. When the lock stays
// busy, no step runs and `refresh` is set again for the next activation.
// `waiting` runs between tries of a lock another copy holds; `wait` as for
// withFileLock. With `reads`, what was read and marked there ahead
// (history/readahead.h) is taken where it is of the files the steps read.
bool refreshcycle(State& st, Services& sv, const std::function<void()>& waiting = {}, LockWait* wait = nullptr,
                  ReadAhead* reads = nullptr);

// Only the computations of the refresh cycle.
void recompute(State& st);

// A value the settings store could not save is a file step's failure like
// any other: noted for the report, once however many values were lost since
// the last look. Every refresh cycle looks at its end.
void noteSettingsSaves(State& st, Services& sv);
// The failure's line, taken from the store, or empty when every value was saved.
QString takeSettingsSaveFailure(Services& sv);
