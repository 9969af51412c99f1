#include "dialers/logwriter.h"

#include "dialers/trust.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// How long an append waits for its turn on the log: two seconds.
constexpr int kLockTries = 100;
constexpr useconds_t kLockPauseUs = 20000;

// Opens the log for appending (and for reading its last byte), never through a symlink and never blocking on
// a FIFO; a log it makes gets 0644 whatever the umask.
UniqueFd openLog(int dir, const QString& path, QString& error) {
    const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
    constexpr int flags = O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    UniqueFd fd(::openat(dir, name.constData(), flags | O_CREAT | O_EXCL, 0644));
    if (fd.valid()) {
        if (::fchmod(fd.get(), 0644) != 0) {
            error = u"cannot set the rights of "_s + path + u": "_s + systemError(errno);
            return {};
        }
        return fd;
    }
    if (errno == EEXIST)
        fd = UniqueFd(::openat(dir, name.constData(), flags));
    if (!fd.valid()) {
        const int err = errno;
        error = err == ELOOP ? path + u" is a symbolic link: not written through"_s
                             : u"cannot open "_s + path + u": "_s + systemError(err);
    }
    return fd;
}

} // namespace

bool appendToLog(const QString& path, const QByteArray& bytes, QString& error) {
    const FolderMaking making{.make = true, .mode = 0755, .narrow = true, .what = u"the log's folder"_s};
    const UniqueFd dir = openTrustedFolder(QFileInfo(path).absolutePath(), making, error);
    if (!dir.valid())
        return false;
    UniqueFd fd = openLog(dir.get(), path, error);
    if (!fd.valid())
        return false;
    // Checked on what was opened, not on the name: the name may have been
    // changed between a look and the open.
    if (!isTrustedFile(fd.get(), path, error)) {
        error.replace(u": not used"_s, u": not written"_s);
        return false;
    }
    // Appends of every writer take turns on the log, so that what one of
    // them cuts back below is its own and nobody's after it. Any user who
    // may read the log may lock it too, so the turn is waited for only a
    // while: without it the cut back below still checks that nothing came
    // after.
    for (int tries = 0; tries < kLockTries && ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0; ++tries)
        ::usleep(kLockPauseUs);
    struct stat before {};
    if (::fstat(fd.get(), &before) != 0) {
        error = u"cannot look at "_s + path + u": "_s + systemError(errno);
        return false;
    }
    // A log whose last line has no end (cut short by a crash) gets one
    // first: no line of the log ever holds two events.
    QByteArray out;
    char last = '\n';
    if (before.st_size > 0 && ::pread(fd.get(), &last, 1, before.st_size - 1) == 1 && last != '\n')
        out = "\r\n";
    out += bytes;
    // One write, so that each connection reaches the log whole between the
    // lines of other writers.
    const ssize_t written = ::write(fd.get(), out.constData(), static_cast<size_t>(out.size()));
    if (written != out.size()) {
        const int err = errno;
        // A short write (a full disk) is cut back to where it began, so
        // the torn lines never meet the next event's.
        struct stat after {};
        if (written > 0 && ::fstat(fd.get(), &after) == 0 && after.st_size == before.st_size + written &&
            ::ftruncate(fd.get(), before.st_size) == 0)
            ::fsync(fd.get());
        error = u"cannot write to "_s + path + u": "_s + (written < 0 ? systemError(err) : u"disk full"_s);
        return false;
    }
    if (::fsync(fd.get()) != 0) {
        error = u"cannot flush "_s + path + u": "_s + systemError(errno);
        return false;
    }
    if (!fd.close()) {
        error = u"cannot close "_s + path + u": "_s + systemError(errno);
        return false;
    }
    return true;
}
