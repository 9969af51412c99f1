#include "dialers/logwriter.h"

#include "dialers/trust.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Opens the log for appending, never through a symlink and never blocking on
// a FIFO; a log it makes gets 0644 whatever the umask.
UniqueFd openLog(int dir, const QString& path, QString& error) {
    const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
    constexpr int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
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
    const ssize_t written = ::write(fd.get(), bytes.constData(), static_cast<size_t>(bytes.size()));
    // One write, so that each connection reaches the log whole between the
    // lines of other writers. A short write (a full disk) is not cut back:
    // another writer may have appended after it.
    if (written != bytes.size()) {
        error = u"cannot write to "_s + path + u": "_s + (written < 0 ? systemError(errno) : u"disk full"_s);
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
