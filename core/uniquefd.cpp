#include "core/uniquefd.h"

#include <unistd.h>

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

UniqueFd::~UniqueFd() {
    if (fd_ >= 0)
        ::close(fd_);
}

int UniqueFd::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

// Not tried again after EINTR: Linux has closed the descriptor by then, and
// its number may already be another thread's.
bool UniqueFd::close() {
    return fd_ >= 0 && ::close(release()) == 0;
}
