#include "dialers/logwriter.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

// The folder is made for the dialling users: group dip, which may add and
// remove files (the program renames the log aside and deletes it), setgid so
// that a log made in it belongs to dip too; everyone else may only read.
// Without that group the folder is root's alone to change.
bool makeFolder(const QString& dir, QString& error) {
    const QByteArray native = QFile::encodeName(dir);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        error = u"cannot make the log's folder "_qs + dir + u": "_qs + systemError(errno);
        return false;
    }
    Fd fd(::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) {
        error = u"cannot open the log's folder "_qs + dir + u": "_qs + systemError(errno);
        return false;
    }
    mode_t mode = 0755;
    if (const struct group* g = ::getgrnam(kDialGroup); g && ::fchown(fd.get(), static_cast<uid_t>(-1), g->gr_gid) == 0)
        mode = 02775;
    if (::fchmod(fd.get(), mode) != 0) {
        error = u"cannot set the rights of the log's folder "_qs + dir + u": "_qs + systemError(errno);
        return false;
    }
    return true;
}

// Opens the log for appending, never through a symlink and never blocking on
// a FIFO; a log it makes gets 0644 whatever the umask.
int openLog(const QByteArray& native, QString& error, const QString& path) {
    constexpr int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(native.constData(), flags | O_CREAT | O_EXCL, 0644);
    if (fd >= 0) {
        if (::fchmod(fd, 0644) != 0) {
            error = u"cannot set the rights of "_qs + path + u": "_qs + systemError(errno);
            ::close(fd);
            return -1;
        }
        return fd;
    }
    if (errno == EEXIST)
        fd = ::open(native.constData(), flags);
    if (fd < 0) {
        const int err = errno;
        error = err == ELOOP ? path + u" is a symbolic link: not written through"_qs
                             : u"cannot open "_qs + path + u": "_qs + systemError(err);
    }
    return fd;
}

} // namespace

bool appendToLog(const QString& path, const QByteArray& bytes, QString& error) {
    const QFileInfo info(path);
    const QString dir = info.absolutePath();
    if (!QFileInfo(dir).exists() && !makeFolder(dir, error))
        return false;
    const QByteArray native = QFile::encodeName(path);
    Fd fd(openLog(native, error, path));
    if (!fd.valid())
        return false;
    // Checked on what was opened, not on the name: the name may have been
    // changed between a look and the open.
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        error = u"cannot look at "_qs + path + u": "_qs + systemError(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = path + u" is not a regular file: not written"_qs;
        return false;
    }
    // A hard link put there would lead the append into another file.
    if (st.st_nlink != 1) {
        error = path + u" has other hard links: not written"_qs;
        return false;
    }
    const ssize_t written = ::write(fd.get(), bytes.constData(), static_cast<size_t>(bytes.size()));
    // One write, so that each event reaches the log whole between the lines
    // of other writers. A short write (a full disk) is not cut back: another
    // writer may have appended after it.
    if (written != bytes.size()) {
        error = u"cannot write to "_qs + path + u": "_qs + (written < 0 ? systemError(errno) : u"disk full"_qs);
        return false;
    }
    if (::fsync(fd.get()) != 0) {
        error = u"cannot flush "_qs + path + u": "_qs + systemError(errno);
        return false;
    }
    if (::close(fd.release()) != 0) {
        error = u"cannot close "_qs + path + u": "_qs + systemError(errno);
        return false;
    }
    return true;
}
