// Leases and the lock: whether a writer still has a file open, a removal no
// writer can race, and the lock that keeps two running copies apart.

#include "core/fileio.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

using namespace io;

namespace {

// A read lease is granted only while no descriptor of the file is open for
// writing, in any process. A writer that opens the file while the lease is
// held makes the kernel signal the holder, SIGIO by default, which would end
// the program: the signal is made SIGURG, which is ignored unless handled.
bool takeReadLease(int fd) {
    if (::fcntl(fd, F_SETSIG, SIGURG) != 0)
        return false;
    return ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
}

} // namespace

Writers writersOf(const QString& path) {
    Fd f = openInput(path);
    if (!f.valid())
        return Writers::Unknown;
    // Given back at once: it only asks whether a writer has the file open.
    if (takeReadLease(f.get())) {
        ::fcntl(f.get(), F_SETLEASE, F_UNLCK);
        return Writers::None;
    }
    return errno == EAGAIN ? Writers::Some : Writers::Unknown;
}

Removal removeIfDone(const QString& path, qint64 size, FolderFlush flush) {
    Fd f = openInput(path);
    if (!f.valid())
        return Removal::Kept;
    // Held while the file goes: a writer that opens it meanwhile waits until
    // the lease is given back, and by then the file is no longer there.
    const bool leased = takeReadLease(f.get());
    if (!leased && errno == EAGAIN)
        return Removal::Kept; // someone still writes to it
    struct stat st {};
    Removal removal = Removal::Kept;
    if (::fstat(f.get(), &st) == 0 && st.st_size == size) {
        if (removeFile(path, flush))
            removal = Removal::Removed;
        else if (errno == EACCES || errno == EPERM || errno == EROFS)
            removal = Removal::Refused;
    }
    if (leased)
        ::fcntl(f.get(), F_SETLEASE, F_UNLCK);
    return removal;
}

namespace {

// What an error of the lock file's open says of its place.
LockRefusal openRefusal(int error) {
    switch (error) {
    case ELOOP:
        return LockRefusal::Symlink;
    case EISDIR:
        return LockRefusal::Folder;
    case ENOENT:
    case ENOTDIR:
        return LockRefusal::NoFolder;
    case ENXIO: // a socket
        return LockRefusal::NotAFile;
    default:
        return LockRefusal::Other;
    }
}

} // namespace

void ExclusiveLock::refuse(LockRefusal why, int error) {
    busy_ = true;
    refusal_ = why;
    error_ = error;
}

ExclusiveLock::ExclusiveLock(const QString& path, std::chrono::milliseconds wait,
                             const std::function<void()>& between) {
    // Not through a symlink, and not blocking on a FIFO put in its place. A
    // lock file that may only be read can still be locked.
    const QByteArray name = native(path);
    int fd;
    int error = 0;
    bool mayNotCreate = false;
    do {
        fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
        error = errno;
        if (fd < 0 && (error == EACCES || error == EPERM || error == EROFS)) {
            fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
            // Not there, and it may not be made: the folder is the cause.
            mayNotCreate = fd < 0 && errno == ENOENT;
            if (!mayNotCreate)
                error = errno;
        }
    } while (fd < 0 && error == EINTR);
    // Whatever keeps the lock from being had counts as another copy holding
    // it: running unlocked could interleave two copies' writes.
    if (fd < 0) {
        refuse(mayNotCreate ? LockRefusal::NotWritable : openRefusal(error), error);
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = errno;
        ::close(fd);
        refuse(LockRefusal::Other, error);
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        refuse(S_ISDIR(st.st_mode) ? LockRefusal::Folder : LockRefusal::NotAFile, 0);
        return;
    }
    // Polled, so that a copy that keeps the lock is reported instead of
    // waited for without end.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return;
        }
        error = errno;
        if (error != EWOULDBLOCK && error != EINTR) {
            ::close(fd);
            const bool noLocking = error == ENOLCK || error == EINVAL || error == EOPNOTSUPP;
            refuse(noLocking ? LockRefusal::NoLocking : LockRefusal::Other, error);
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            busy_ = true;
            ::close(fd);
            return;
        }
        if (between)
            between();
        ::usleep(20000);
    }
}

ExclusiveLock::~ExclusiveLock() {
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
}

} // namespace files
