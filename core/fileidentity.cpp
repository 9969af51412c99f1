// File identity: where links lead, the name a path stands for, whether two
// paths are one file, what a file is and holds, and a rename that never
// replaces.

#include "core/fileio.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

using namespace io;

namespace {

// The name a path stands for once every symlink is resolved: the real
// directory and the file's own name. A file that does not exist yet has one.
QString canonicalName(const QString& path) {
    const QString target = linkTarget(path);
    const QString dir = directoryOf(target);
    QString real;
    if (char* r = ::realpath(native(dir).constData(), nullptr)) {
        real = QFile::decodeName(r);
        std::free(r);
    } else {
        real = QDir::cleanPath(dir);
    }
    return real + u'/' + QFileInfo(target).fileName();
}

} // namespace

QString linkTarget(const QString& path) {
    QString p = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(native(p).constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return p;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(native(p).constData(), target, sizeof target);
        if (n <= 0 || n >= static_cast<ssize_t>(sizeof target))
            return p;
        const QString next = QFile::decodeName(QByteArray(target, n));
        p = QDir::isAbsolutePath(next) ? next : directoryOf(p) + u'/' + next;
    }
    return p;
}

bool sameFile(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty())
        return false;
    struct stat sa {};
    struct stat sb {};
    if (::stat(native(a).constData(), &sa) == 0 && ::stat(native(b).constData(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return canonicalName(a) == canonicalName(b);
}

Identity identityOf(const QString& path) {
    struct stat st {};
    if (::lstat(native(path).constData(), &st) != 0)
        return {};
    return Identity{static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino), true};
}

bool isPlainFile(const QString& path) {
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isRegularFile(const QString& path) {
    struct stat st {};
    return ::stat(native(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool exists(const QString& path) {
    struct stat st {};
    return ::stat(native(path).constData(), &st) == 0;
}

qint64 sizeOf(const QString& path) {
    struct stat st {};
    if (::stat(native(path).constData(), &st) != 0)
        return -1;
    return st.st_size;
}

QByteArray digestOf(const QString& path, qint64 length) {
    if (length < 0)
        return {};
    Fd f = openInput(path);
    if (!f.valid())
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    qint64 left = length;
    while (left > 0) {
        const ssize_t n = readSome(f.get(), path, buffer.data(), std::min<qint64>(buffer.size(), left));
        if (n <= 0)
            return {}; // a read error, or the file is shorter than `length`
        hash.addData(QByteArrayView(buffer.constData(), n));
        left -= n;
    }
    return hash.result().toHex();
}

bool renameNoReplace(const QString& from, const QString& to) {
    if (failing(Op::Rename, from))
        return false;
    const QByteArray a = native(from);
    const QByteArray b = native(to);
    if (::renameat2(AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS)
            return false;
        // A file system without the no-replace flag: a hard link fails when the
        // target exists, which gives the same guarantee.
        if (::link(a.constData(), b.constData()) != 0)
            return false;
        ::unlink(a.constData());
    }
    syncDirectory(to);
    return true;
}

} // namespace files
