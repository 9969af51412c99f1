#include "core/files.h"

#include "core/codec.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace files {

namespace {

FailHook& hook() {
    static FailHook h;
    return h;
}

bool failing(Op op, const QString& path) {
    const FailHook& h = hook();
    return h && h(op, path);
}

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// One read, tried again when a signal cut it short.
ssize_t readSome(int fd, char* into, qint64 size) {
    ssize_t n;
    do {
        n = ::read(fd, into, static_cast<size_t>(size));
    } while (n < 0 && errno == EINTR);
    return n;
}

QString directoryOf(const QString& path) {
    const QString dir = QFileInfo(path).absolutePath();
    return dir.isEmpty() ? QStringLiteral(".") : dir;
}

// A file descriptor that closes itself; close() reports the result when the
// caller cares (a write error may only show at close).
class Fd {
public:
    explicit Fd(int fd, QString path) : fd_(fd), path_(std::move(path)) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    bool close() {
        if (fd_ < 0)
            return false;
        const int fd = fd_;
        fd_ = -1;
        const bool injected = failing(Op::Close, path_);
        return ::close(fd) == 0 && !injected;
    }

private:
    int fd_;
    QString path_;
};

// Never blocks in the open itself: a FIFO put where a file belongs fails (or
// opens at once) instead of waiting for a partner that never comes.
Fd openFile(const QString& path, int flags, mode_t mode = 0644) {
    if (failing(Op::Open, path))
        return Fd(-1, path);
    int fd;
    do {
        fd = ::open(native(path).constData(), flags | O_CLOEXEC | O_NONBLOCK, mode);
    } while (fd < 0 && errno == EINTR);
    return Fd(fd, path);
}

bool writeAll(int fd, const QString& path, const char* data, qsizetype size) {
    if (failing(Op::Write, path))
        return false;
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

bool syncFd(int fd, const QString& path) {
    if (failing(Op::Sync, path))
        return false;
    return ::fsync(fd) == 0;
}

bool syncDirectory(const QString& path) {
    const QString dir = directoryOf(path);
    Fd d = openFile(dir, O_RDONLY | O_DIRECTORY);
    if (!d.valid())
        return false;
    const bool ok = syncFd(d.get(), dir);
    d.close();
    return ok;
}

QByteArray joinLines(const QList<QByteArray>& lines) {
    qsizetype total = 0;
    for (const QByteArray& l : lines)
        total += l.size() + 2;
    QByteArray out;
    out.reserve(total);
    for (const QByteArray& l : lines) {
        out.append(l);
        out.append("\r\n", 2);
    }
    return out;
}

// Appends `data` to `path` so that either all of it is there or none: a failed
// write or flush cuts the file back to the length it had.
bool appendAllOrNothing(const QString& path,
                        const std::function<bool(const std::function<bool(QByteArrayView)>&)>& produce) {
    Fd f = openFile(path, O_RDWR | O_CREAT | O_APPEND);
    if (!f.valid())
        return false;
    struct stat st {};
    if (::fstat(f.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const off_t oldSize = st.st_size;
    // A last line left without its end (a hand edit, another tool cut off)
    // is ended first, so the new line is not glued to it. A bare LF already
    // ends a line; a bare CR only needs its LF.
    QByteArrayView lineEnd;
    if (oldSize > 0) {
        char last = 0;
        if (failing(Op::Read, path) || ::pread(f.get(), &last, 1, oldSize - 1) != 1)
            return false;
        lineEnd = last == '\n' ? QByteArrayView() : last == '\r' ? QByteArrayView("\n") : QByteArrayView("\r\n");
    }
    auto rollBack = [&] {
        if (!failing(Op::Truncate, path)) {
            const int cut = ::ftruncate(f.get(), oldSize);
            (void)cut; // nothing more can be done when even this fails
        }
        f.close();
    };
    const bool written = produce([&](QByteArrayView chunk) {
        if (!lineEnd.isEmpty()) {
            if (!writeAll(f.get(), path, lineEnd.data(), lineEnd.size()))
                return false;
            lineEnd = {};
        }
        return writeAll(f.get(), path, chunk.data(), chunk.size());
    });
    if (!written || !syncFd(f.get(), path)) {
        rollBack();
        return false;
    }
    if (!f.close()) {
        // The data may be in the file although the close reported an error;
        // cut it back so that a caller who tries again does not add it twice.
        Fd again = openFile(path, O_WRONLY);
        if (again.valid() && !failing(Op::Truncate, path) && ::ftruncate(again.get(), oldSize) == 0)
            syncFd(again.get(), path);
        return false;
    }
    return true;
}

// Where a symlink in the last component of `path` leads, followed to its end
// (the path itself when it is no symlink). The target need not exist.
QString followLinks(const QString& path) {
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

// The name a path stands for once every symlink is resolved: the real
// directory and the file's own name. A file that does not exist yet has one.
QString canonicalName(const QString& path) {
    const QString target = followLinks(path);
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

// Replaces the file with `joined` (lines already ended) followed by the lines
// `produce` hands over.
bool replaceContents(const QString& path, const QByteArray& joined,
                     const std::function<bool(const LineSink&)>& produce);

} // namespace

void setFailHook(FailHook h) {
    hook() = std::move(h);
}

namespace {

// Opens a file to read it, refusing anything but a regular file before a byte
// is read. The open does not block, so a FIFO without a writer cannot hang the
// program; the descriptor is made blocking again for a plain file.
Fd openInput(const QString& path) {
    Fd f = openFile(path, O_RDONLY);
    if (!f.valid())
        return f;
    struct stat st {};
    if (::fstat(f.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return Fd(-1, path);
    const int flags = ::fcntl(f.get(), F_GETFL);
    if (flags < 0 || ::fcntl(f.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return Fd(-1, path);
    return f;
}

// Streams the lines of a part of a file; `cut` tells that the line was longer
// than kLineBound and only its first kLineBound bytes are given. The buffer
// never grows: the part of a long line past the bound is read and dropped.
// `*endOffset` gets the offset after the last line whose end was reached.
ReadEnd scanLines(const QString& path, const LineRange& range,
                  const std::function<bool(QByteArrayView line, bool cut)>& line, qint64* endOffset = nullptr) {
    qint64 delivered = range.from; // the offset after the last line handed on
    auto finish = [&](ReadEnd r) {
        if (endOffset)
            *endOffset = delivered;
        return r;
    };
    Fd f = openInput(path);
    if (!f.valid())
        return finish(ReadEnd::Failed);
    if (range.from > 0 && ::lseek(f.get(), range.from, SEEK_SET) != range.from)
        return finish(ReadEnd::Failed);
    // Bytes still to read before `to`; unbounded without it.
    qint64 left = range.to < 0 ? std::numeric_limits<qint64>::max() : range.to - range.from;

    constexpr qsizetype kChunk = 64 * 1024;
    static_assert(kChunk > 2 * (kLineBound + 2), "an unfinished line must leave room to read on");
    QByteArray buffer(kChunk, Qt::Uninitialized);
    qint64 bufferAt = range.from; // the file offset of buffer[0]
    qsizetype begin = 0;          // start of the unfinished line in buffer
    qsizetype end = 0;            // end of valid data in buffer
    bool skipping = false;        // inside a long line whose first bytes were given

    // A whole line, its end taken off; `next` is where the line after it starts.
    auto deliver = [&](const char* p, qsizetype n, qsizetype next) {
        delivered = bufferAt + next;
        if (n > 0 && p[n - 1] == '\r')
            --n;
        if (n > kLineBound)
            return line(QByteArrayView(p, kLineBound), true);
        return line(QByteArrayView(p, n), false);
    };

    while (left > 0) {
        if (begin == end) {
            bufferAt += end;
            begin = end = 0;
        } else if (end == buffer.size()) {
            std::memmove(buffer.data(), buffer.data() + begin, static_cast<size_t>(end - begin));
            bufferAt += begin;
            end -= begin;
            begin = 0;
        }
        if (failing(Op::Read, path))
            return finish(ReadEnd::Failed);
        const qint64 room = std::min<qint64>(buffer.size() - end, left);
        ssize_t n;
        do {
            n = ::read(f.get(), buffer.data() + end, static_cast<size_t>(room));
        } while (n < 0 && errno == EINTR);
        if (n < 0)
            return finish(ReadEnd::Failed);
        if (n == 0)
            break;
        left -= n;
        const qsizetype scanFrom = end;
        end += n;
        const char* base = buffer.constData();
        qsizetype pos = scanFrom;
        while (pos < end) {
            const void* hit = std::memchr(base + pos, '\n', static_cast<size_t>(end - pos));
            if (!hit)
                break;
            const qsizetype nl = static_cast<const char*>(hit) - base;
            if (skipping) {
                skipping = false; // the end of a line already given
                delivered = bufferAt + nl + 1;
            } else if (!deliver(base + begin, nl - begin, nl + 1)) {
                return finish(ReadEnd::Stopped);
            }
            begin = nl + 1;
            pos = begin;
        }
        if (skipping) {
            begin = end;
        } else if (end - begin > kLineBound + 1) {
            // Longer than the bound even if a CR ends it: give its start now
            // and drop the rest as it comes.
            if (!line(QByteArrayView(base + begin, kLineBound), true))
                return finish(ReadEnd::Stopped);
            skipping = true;
            begin = end;
        }
    }
    if (range.to >= 0 && left > 0)
        return finish(ReadEnd::Failed); // the file is shorter than the range
    if (!range.wholeLinesOnly) {
        // The last line needs no end of its own.
        if (skipping)
            delivered = bufferAt + end;
        else if (end > begin && !deliver(buffer.constData() + begin, end - begin, end))
            return finish(ReadEnd::Stopped);
    }
    f.close();
    return finish(ReadEnd::Completed);
}

} // namespace

ReadEnd forEachLine(const QString& path, const std::function<bool(QByteArrayView line)>& line) {
    return scanLines(path, LineRange{}, [&](QByteArrayView l, bool) { return line(l); });
}

ReadEnd forEachLineIn(const QString& path, const LineRange& range, const std::function<bool(QByteArrayView line)>& line,
                      qint64* endOffset) {
    return scanLines(
        path, range, [&](QByteArrayView l, bool) { return line(l); }, endOffset);
}

ReadEnd forEachWholeLine(const QString& path, const std::function<bool(QByteArrayView line)>& line) {
    bool cutLine = false;
    const ReadEnd r = scanLines(path, LineRange{}, [&](QByteArrayView l, bool cut) {
        if (cut) {
            cutLine = true;
            return false;
        }
        return line(l);
    });
    return cutLine ? ReadEnd::Failed : r;
}

namespace {

// Every line of the file, each made into an entry by `entry`; all or none.
// With `whole`, a line past the bound refuses the file (it is to be written
// back); otherwise its first kLineBound bytes are the entry.
template <typename List, typename Entry>
bool collectLines(const QString& path, List& lines, qsizetype maxLines, bool whole, Entry entry) {
    lines.clear();
    bool refused = false;
    const ReadEnd r = scanLines(path, LineRange{}, [&](QByteArrayView l, bool cut) {
        if ((whole && cut) || (maxLines >= 0 && lines.size() >= maxLines)) {
            refused = true;
            return false;
        }
        lines.append(entry(l));
        return true;
    });
    if (r != ReadEnd::Completed || refused) {
        lines.clear();
        return false;
    }
    return true;
}

} // namespace

bool readLines(const QString& path, QList<QByteArray>& lines, qsizetype maxLines) {
    return collectLines(path, lines, maxLines, true, [](QByteArrayView l) { return l.toByteArray(); });
}

bool readTextLines(const QString& path, QStringList& lines, qsizetype maxLines) {
    return collectLines(path, lines, maxLines, false, [](QByteArrayView l) { return decodeCp932(l); });
}

bool appendLines(const QString& path, const QList<QByteArray>& lines) {
    // Nothing to add: the file only has to exist, and is not flushed again.
    if (lines.isEmpty())
        return ensureExists(path);
    const QByteArray data = joinLines(lines);
    return appendAllOrNothing(
        path, [&](const std::function<bool(QByteArrayView)>& write) { return data.isEmpty() || write(data); });
}

bool ensureExists(const QString& path) {
    Fd f = openFile(path, O_WRONLY | O_CREAT | O_APPEND);
    if (!f.valid())
        return false;
    return f.close();
}

bool replaceLines(const QString& link, const QList<QByteArray>& lines) {
    // A history moved to another disk and linked back stays linked: the file
    // the link leads to is the one replaced, from a temporary file beside it.
    const QString path = followLinks(link);
    const QByteArray data = joinLines(lines);
    return replaceContents(path, data, [](const LineSink&) { return true; });
}

bool replaceLinesFrom(const QString& link, const std::function<bool(const LineSink& put)>& produce) {
    return replaceContents(followLinks(link), QByteArray(), produce);
}

namespace {

bool replaceContents(const QString& path, const QByteArray& data, const std::function<bool(const LineSink&)>& produce) {
    const QString dir = directoryOf(path);
    QByteArray templ = native(dir + u'/' + u'.' + QFileInfo(path).fileName() + u".tmp.XXXXXX"_qs);
    if (failing(Op::Open, QString::fromLocal8Bit(templ)))
        return false;
    const int raw = ::mkostemp(templ.data(), O_CLOEXEC);
    if (raw < 0)
        return false;
    const QString tmpPath = QFile::decodeName(templ);
    Fd tmp(raw, tmpPath);
    auto discard = [&] {
        tmp.close();
        ::unlink(templ.constData());
        return false;
    };
    // Keep the permissions the target had; a new file gets the usual ones.
    struct stat st {};
    if (::stat(native(path).constData(), &st) == 0)
        ::fchmod(tmp.get(), st.st_mode & 07777);
    else
        ::fchmod(
            tmp.get(), 0644 & ~[] {
                mode_t m = ::umask(0);
                ::umask(m);
                return m;
            }());
    // What a caller hands over line by line goes out in chunks of about a
    // megabyte; lines already joined go out in one write.
    constexpr qsizetype kFlushAt = 1 << 20;
    QByteArray pending = data;
    bool writeOk = true;
    const bool produced = produce([&](QByteArrayView line) {
        pending.append(line.data(), line.size());
        pending.append("\r\n", 2);
        if (pending.size() >= kFlushAt) {
            writeOk = writeAll(tmp.get(), tmpPath, pending.constData(), pending.size());
            pending.clear();
        }
        return writeOk;
    });
    if (!produced || !writeOk)
        return discard();
    if (!writeAll(tmp.get(), tmpPath, pending.constData(), pending.size()))
        return discard();
    if (!syncFd(tmp.get(), tmpPath))
        return discard();
    if (!tmp.close()) {
        ::unlink(templ.constData());
        return false;
    }
    if (failing(Op::Rename, path) || ::rename(templ.constData(), native(path).constData()) != 0) {
        ::unlink(templ.constData());
        return false;
    }
    // The new contents are in place; a failed directory flush only weakens
    // durability across a power cut, so it does not make the step fail.
    syncDirectory(path);
    return true;
}

} // namespace

namespace {

// Copies the bytes of `range` as lines ended by CR LF, the same bytes a copy
// line by line would give, but without any bound on a line's length: the
// archive keeps a log's text whole, whatever a reader later sees of it. A line
// ended by LF alone gets its CR; the last line gets its end.
ReadEnd copyLines(const QString& source, const LineRange& range, const std::function<bool(QByteArrayView)>& write) {
    Fd f = openInput(source);
    if (!f.valid())
        return ReadEnd::Failed;
    if (range.from > 0 && ::lseek(f.get(), range.from, SEEK_SET) != range.from)
        return ReadEnd::Failed;
    qint64 left = range.to < 0 ? std::numeric_limits<qint64>::max() : range.to - range.from;
    constexpr qsizetype kChunk = 1 << 20;
    QByteArray in(kChunk, Qt::Uninitialized);
    QByteArray out;
    out.reserve(kChunk + kChunk / 2);
    char last = '\n'; // a range starts at the start of a line
    while (left > 0) {
        if (failing(Op::Read, source))
            return ReadEnd::Failed;
        ssize_t n;
        do {
            n = ::read(f.get(), in.data(), static_cast<size_t>(std::min<qint64>(kChunk, left)));
        } while (n < 0 && errno == EINTR);
        if (n < 0)
            return ReadEnd::Failed;
        if (n == 0)
            break;
        left -= n;
        out.clear();
        const char* p = in.constData();
        const char* const end = p + n;
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            if (!nl) {
                out.append(p, end - p);
                last = end[-1];
                break;
            }
            out.append(p, nl - p);
            const char before = nl > p ? nl[-1] : last;
            if (before != '\r')
                out.append('\r');
            out.append('\n');
            last = '\n';
            p = nl + 1;
        }
        if (!write(out))
            return ReadEnd::Failed;
    }
    if (range.to >= 0 && left > 0)
        return ReadEnd::Failed; // the file is shorter than the range
    if (last == '\r' && !write("\n"))
        return ReadEnd::Failed;
    if (last != '\n' && last != '\r' && !write("\r\n"))
        return ReadEnd::Failed;
    f.close();
    return ReadEnd::Completed;
}

} // namespace

bool appendFileLines(const QString& source, const QString& target, const LineRange& range) {
    // A missing source leaves the target alone, not even opened; one that
    // fails part-way is cut back out of it. A file copied into itself would
    // grow for as long as it is read.
    constexpr qsizetype kFlushAt = 1 << 20;
    if (!exists(source) || sameFile(source, target))
        return false;
    return appendAllOrNothing(target, [&](const std::function<bool(QByteArrayView)>& write) {
        if (!range.wholeLinesOnly)
            return copyLines(source, range, write) == ReadEnd::Completed;
        QByteArray pending;
        pending.reserve(kFlushAt + 4096);
        bool writeOk = true;
        const ReadEnd r = forEachLineIn(source, range, [&](QByteArrayView line) {
            pending.append(line.data(), line.size());
            pending.append("\r\n", 2);
            if (pending.size() >= kFlushAt) {
                writeOk = write(pending);
                pending.clear();
            }
            return writeOk;
        });
        if (!writeOk || r != ReadEnd::Completed)
            return false;
        return pending.isEmpty() || write(pending);
    });
}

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

Removal removeIfDone(const QString& path, qint64 size) {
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
        if (removeFile(path))
            removal = Removal::Removed;
        else if (errno == EACCES || errno == EPERM || errno == EROFS)
            removal = Removal::Refused;
    }
    if (leased)
        ::fcntl(f.get(), F_SETLEASE, F_UNLCK);
    return removal;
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

bool isRegularFile(const QString& path) {
    struct stat st {};
    return ::stat(native(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool exists(const QString& path) {
    struct stat st {};
    return ::stat(native(path).constData(), &st) == 0;
}

void removeStaleTemporaries(const QString& path) {
    // Where replaceLines puts them: beside the file a symlink leads to.
    const QFileInfo target(followLinks(path));
    QDir dir = target.absoluteDir();
    const QStringList stale = dir.entryList({u"."_qs + target.fileName() + u".tmp.*"_qs}, QDir::Files | QDir::Hidden);
    for (const QString& name : stale)
        ::unlink(native(dir.filePath(name)).constData());
}

qint64 sizeOf(const QString& path) {
    struct stat st {};
    if (::stat(native(path).constData(), &st) != 0)
        return -1;
    return st.st_size;
}

bool sizeMatchesLines(const QString& path, const QList<QByteArray>& lines) {
    // The lines were read from this file with their ends taken off; only when
    // every one of them ended in CR LF does the size come out this way.
    qint64 expected = 0;
    for (const QByteArray& l : lines)
        expected += l.size() + 2;
    return sizeOf(path) == expected;
}

bool removeFile(const QString& path) {
    if (failing(Op::Remove, path))
        return false;
    if (::unlink(native(path).constData()) != 0)
        return false;
    syncDirectory(path);
    return true;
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

QString linkTarget(const QString& path) {
    return followLinks(path);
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
        if (failing(Op::Read, path))
            return {};
        const ssize_t n = readSome(f.get(), buffer.data(), std::min<qint64>(buffer.size(), left));
        if (n <= 0)
            return {}; // a read error, or the file is shorter than `length`
        hash.addData(QByteArrayView(buffer.constData(), n));
        left -= n;
    }
    return hash.result().toHex();
}

Load loadFile(const QString& path, QByteArray& bytes, qsizetype maxBytes) {
    bytes.clear();
    struct stat named {};
    if (::lstat(native(path).constData(), &named) != 0 && errno == ENOENT)
        return Load::Absent;
    Fd f = openInput(path);
    if (!f.valid())
        return Load::Failed;
    QByteArray buffer;
    qsizetype got = 0;
    for (;;) {
        if (got == buffer.size()) {
            if (got > maxBytes)
                return Load::Failed;
            buffer.resize(std::min<qsizetype>(maxBytes + 1, std::max<qsizetype>(4096, 2 * got)));
        }
        if (failing(Op::Read, path))
            return Load::Failed;
        const ssize_t n = readSome(f.get(), buffer.data() + got, buffer.size() - got);
        if (n < 0)
            return Load::Failed;
        if (n == 0)
            break;
        got += n;
    }
    if (got > maxBytes)
        return Load::Failed;
    buffer.truncate(got);
    bytes = std::move(buffer);
    return Load::Read;
}

ExclusiveLock::ExclusiveLock(const QString& path, std::chrono::milliseconds wait) {
    // Not through a symlink, and not blocking on a FIFO put in its place. A
    // lock file that may only be read can still be locked.
    const QByteArray name = native(path);
    int fd;
    do {
        fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
        if (fd < 0 && (errno == EACCES || errno == EROFS))
            fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    // Whatever keeps the lock from being had counts as another copy holding
    // it: running unlocked could interleave two copies' writes.
    if (fd < 0) {
        busy_ = true;
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        busy_ = true;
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
        if (errno != EWOULDBLOCK && errno != EINTR) {
            ::close(fd);
            busy_ = true;
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            busy_ = true;
            ::close(fd);
            return;
        }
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
