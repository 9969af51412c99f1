#pragma once
// The window start's file steps on a thread of their own. The start's steps
// and the first refresh's wait mostly for the disk to flush; meanwhile the
// main window can be built. They run under one hold of the lock, taken before
// they begin, and the window waits for them before its first activation reads
// what they left.
//
// While they run, the caller touches neither the state's file fields (the
// modem log's, the history's and the other program's) nor anything the steps
// ask of the services besides reading: they ask only for the program folder,
// the date, the settings file's name and, held back here, message boxes.

#include "app/startup.h"

#include <exception>
#include <memory>
#include <thread>

namespace files {
class ExclusiveLock;
}

class StartAhead {
public:
    StartAhead() = default;
    // Waits for the steps, so that none outlives the state they write.
    ~StartAhead();
    StartAhead(const StartAhead&) = delete;
    StartAhead& operator=(const StartAhead&) = delete;

    // Tries the lock once, without waiting. When it is free the steps begin
    // and this returns true; otherwise nothing runs, and the caller runs the
    // start's steps as before, waiting for the lock with the splash up.
    bool begin(State& st, Services& sv);
    // Waits for the steps, then shows the message boxes they held back. The
    // state's refresh is left as the first refresh's steps left it. Nothing
    // when begin() started none.
    void finish();

private:
    std::unique_ptr<HeldMessages> held_;
    std::thread worker_;
    std::exception_ptr failure_;
};
