#include "app/startahead.h"

#include "core/files.h"
#include "core/programfiles.h"

#include <chrono>

StartAhead::~StartAhead() {
    if (worker_.joinable())
        worker_.join();
}

bool StartAhead::begin(State& st, Services& sv) {
    if (worker_.joinable())
        return false;
    // A lock another copy keeps is waited for, and told of, where the
    // splash can be repainted: on the start's own thread.
    auto lock = std::make_unique<files::ExclusiveLock>(lockFile(sv), std::chrono::milliseconds(0));
    if (!lock->held())
        return false;
    held_ = std::make_unique<HeldMessages>(sv);
    worker_ = std::thread([this, &st, lock = std::move(lock)]() mutable {
        try {
            runStartSteps(st, *held_);
            // Cleared as the first refresh clears it: a step that fails sets
            // it again, for the next activation.
            st.refresh = false;
            runRefreshSteps(st, *held_);
        } catch (...) {
            failure_ = std::current_exception();
        }
        // Let go of before the messages are shown, as every refresh does.
        lock.reset();
    });
    return true;
}

void StartAhead::finish() {
    if (!worker_.joinable())
        return;
    worker_.join();
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
    held_->showHeld();
}
