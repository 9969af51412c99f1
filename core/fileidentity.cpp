// File identity: where links lead, the name a path stands for, whether two
// paths are one file, what a file is and holds, and a rename that never
// replaces.

#include "core/fileio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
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
    const bool aThere = ::stat(native(a).constData(), &sa) == 0;
    const bool bThere = ::stat(native(b).constData(), &sb) == 0;
    if (aThere && bThere)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // A name that leads to no file is never the same as one that does.
    if (aThere != bThere)
        return false;
    return canonicalName(a) == canonicalName(b);
}

Identity identityOf(const QString& path) {
    struct stat st {};
    if (::lstat(native(path).constData(), &st) != 0)
        return {};
    return Identity{static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino), true};
}

Stamp stampOf(const QString& path) {
    struct stat st {};
    if (::stat(native(path).constData(), &st) != 0)
        return {};
    constexpr qint64 kNano = 1000000000;
    return Stamp{Identity{static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino), true}, st.st_size,
                 st.st_mtim.tv_sec * kNano + st.st_mtim.tv_nsec, st.st_ctim.tv_sec * kNano + st.st_ctim.tv_nsec};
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

namespace {

// A 64-bit digest taken eight bytes at a time. It only has to tell another
// file, or a changed one, from the file that was read: whoever could forge it
// can edit the record anyway, so a cryptographic hash would buy nothing and
// cost a good part of a refresh on a large log.
class WordDigest {
public:
    void add(const char* p, qsizetype n) {
        length_ += static_cast<quint64>(n);
        while (n > 0 && filled_ > 0) {
            take(*p++);
            --n;
        }
        for (; n >= 8; p += 8, n -= 8) {
            quint64 word;
            std::memcpy(&word, p, 8);
            mix(word);
        }
        while (n-- > 0)
            take(*p++);
    }
    QByteArray result() {
        quint64 last = 0;
        std::memcpy(&last, pending_, static_cast<size_t>(filled_));
        mix(last);
        mix(length_);
        return QByteArray::number(state_, 16).rightJustified(16, '0');
    }

private:
    void take(char c) {
        pending_[filled_++] = c;
        if (filled_ == 8) {
            quint64 word;
            std::memcpy(&word, pending_, 8);
            mix(word);
            filled_ = 0;
        }
    }
    void mix(quint64 word) {
        state_ = (state_ ^ word) * 0xff51afd7ed558ccdULL;
        state_ ^= state_ >> 31;
    }
    quint64 state_ = 0x9e3779b97f4a7c15ULL;
    quint64 length_ = 0;
    char pending_[8] = {};
    qsizetype filled_ = 0;
};

} // namespace

QByteArray digestOf(const QString& path, qint64 length) {
    if (length < 0)
        return {};
    Fd f = openInput(path);
    if (!f.valid())
        return {};
    WordDigest digest;
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    qint64 left = length;
    while (left > 0) {
        const ssize_t n = readSome(f.get(), path, buffer.data(), std::min<qint64>(buffer.size(), left));
        if (n <= 0)
            return {}; // a read error, or the file is shorter than `length`
        digest.add(buffer.constData(), n);
        left -= n;
    }
    return digest.result();
}

QByteArray sampleDigestOf(const QString& path, qint64 length) {
    if (length < 0)
        return {};
    // A part no longer than the windows together is taken whole.
    if (length <= kSampleWindows * kSampleWindow)
        return digestOf(path, length);
    Fd f = openInput(path);
    if (!f.valid())
        return {};
    struct stat st {};
    if (::fstat(f.get(), &st) != 0 || st.st_size < length)
        return {}; // the file is shorter than what was read
    WordDigest digest;
    QByteArray buffer(kSampleWindow, Qt::Uninitialized);
    // The first and the last window of the part, and the others spread
    // evenly between them: where they lie depends only on `length`.
    for (qint64 i = 0; i < kSampleWindows; ++i) {
        qint64 at = (length - kSampleWindow) * i / (kSampleWindows - 1);
        for (qint64 left = kSampleWindow; left > 0;) {
            const ssize_t n = readSome(f.get(), path, buffer.data(), left, at);
            if (n <= 0)
                return {};
            digest.add(buffer.constData(), n);
            at += n;
            left -= n;
        }
    }
    // The length goes in apart from the bytes sampled: a part read to
    // another length is another part.
    const qint64 whole = length;
    digest.add(reinterpret_cast<const char*>(&whole), sizeof whole);
    return digest.result();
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
