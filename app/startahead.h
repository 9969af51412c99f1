#pragma once
// The window start's file steps on a thread of their own. The start's steps
// and the first refresh's wait mostly for the disk to flush; meanwhile the
// main window can be built. They run under one hold of the lock, taken before
// they begin, and the window waits for them before its first activation reads
// what they left.
//
// The thread shares nothing mutable with the caller: its steps start from a
// state of their own that holds what the settings gave, ask the platform only
// for what was copied for them before they began (the program folder, the
// date, the settings file's name), and fill a result of their own, which the
// caller's thread merges into its state once they are done.

#include "app/startup.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <future>
#include <utility>

// What the start's steps and the first refresh's leave: the state's file
// fields as the steps left them, and the message boxes they held back.
struct StartResult {
    // The steps' own state, of which merge takes the file fields back.
    State state;
    QList<std::pair<QString, Icon>> messages;
    std::exception_ptr failure;
};

class StartAhead {
public:
    StartAhead() = default;
    // Waits for the steps, so that none outlives the files' lock it holds.
    ~StartAhead();
    StartAhead(const StartAhead&) = delete;
    StartAhead& operator=(const StartAhead&) = delete;

    // Tries the lock once, without waiting. When it is free the steps begin
    // on what the settings put into `st` and this returns true; otherwise
    // nothing runs, and the caller runs the start's steps as before, waiting
    // for the lock with the splash up. `st` and `sv` are the caller's, used
    // again only by finish(), on the caller's thread.
    bool begin(State& st, Services& sv);
    // Waits for the steps, merges what they left into the state given to
    // begin(), then shows the message boxes they held back. The state's
    // refresh is left as the first refresh's steps left it. Nothing when
    // begin() started none.
    void finish();

private:
    std::future<StartResult> result_;
    State* st_ = nullptr;
    Services* sv_ = nullptr;
};
