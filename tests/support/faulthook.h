#pragma once
// Makes file operations fail for as long as the guard lives: the hook is set
// when it is made and cleared when it goes, also when a check returns early.

#include "core/files.h"

#include <utility>

struct HookGuard {
    explicit HookGuard(files::FailHook hook) { files::setFailHook(std::move(hook)); }
    ~HookGuard() { files::setFailHook({}); }
    HookGuard(const HookGuard&) = delete;
    HookGuard& operator=(const HookGuard&) = delete;
};
