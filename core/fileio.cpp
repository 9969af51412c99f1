/*
 * Puts one shared fault hook in front of the POSIX open, read, write, fsync and close calls, and
 * builds line output and range input on them. Input goes from openInput through RangeInput, which
 * counts down the bytes of its range, to readSome. Output lines all get their end in
 * appendEndedLine, whether joined at once or gathered in a LineBatch. Failures come back as false,
 * -1 or an invalid Fd. The hook is process-wide and read without a lock, so it must not be set
 * while another thread does file work.
 */
#include "core/fileio.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

// The one hook for every piece of the file layer.
FailHook& hook() {
    static FailHook h;
    return h;
}

} // namespace

void setFailHook(FailHook h) {
    hook() = std::move(h);
}

namespace io {

bool failing(Op op, const QString& path) {
    const FailHook& h = hook();
    // An empty hook tests false, so nothing is made to fail until one is set.
    return h && h(op, path);
}

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

QString directoryOf(const QString& path) {
    const QString dir = QFileInfo(path).absolutePath();
    return dir.isEmpty() ? QStringLiteral(".") : dir;
}

bool Fd::close() {
    if (!fd_.valid())
        return false;
    // An injected failure still closes the real descriptor: only the result changes, so nothing
    // leaks.
    const bool injected = failing(Op::Close, path_);
    return fd_.close() && !injected;
}

Fd openFile(const QString& path, int flags, mode_t mode) {
    if (failing(Op::Open, path))
        return Fd(-1, path);
    int fd;
    do {
        fd = ::open(native(path).constData(), flags | O_CLOEXEC | O_NONBLOCK, mode);
    } while (fd < 0 && errno == EINTR);
    return Fd(fd, path);
}

// The open does not block, so a FIFO without a writer cannot hang the program.
Fd openInput(const QString& path) {
    Fd f = openFile(path, O_RDONLY);
    if (!f.valid())
        return f;
    struct stat st {};
    // Asked of the open descriptor, not the path, so the file checked is the file read.
    if (::fstat(f.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return Fd(-1, path);
    // F_SETFL replaces the status flags as a whole, so the present ones are fetched and only
    // O_NONBLOCK is taken out.
    const int flags = ::fcntl(f.get(), F_GETFL);
    if (flags < 0 || ::fcntl(f.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return Fd(-1, path);
    return f;
}

ssize_t readSome(int fd, const QString& path, char* into, qint64 size, qint64 at) {
    if (failing(Op::Read, path))
        return -1;
    ssize_t n;
    do {
        // pread leaves the file position alone; either call may bring fewer bytes than asked, and
        // 0 means the end.
        n = at < 0 ? ::read(fd, into, static_cast<size_t>(size)) : ::pread(fd, into, static_cast<size_t>(size), at);
    } while (n < 0 && errno == EINTR);
    return n;
}

bool writeAll(int fd, const QString& path, QByteArrayView data) {
    // Asked once per call, even for empty data. A real error later on can leave a first part
    // written.
    if (failing(Op::Write, path))
        return false;
    const char* p = data.data();
    qsizetype size = data.size();
    while (size > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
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

void appendEndedLine(QByteArray& out, QByteArrayView line) {
    // One resize and one copy: a start adds some ten thousand lines this way,
    // and two appends each went the long way through an insert.
    const qsizetype at = out.size();
    // With 5 bytes in `out` and the line "abc", the size becomes 10, CR lands at 8 and LF at 9.
    // The resize may move the buffer, so `line` must not point into `out`.
    out.resize(at + line.size() + 2);
    char* p = out.data() + at;
    if (!line.isEmpty())
        std::memcpy(p, line.data(), static_cast<size_t>(line.size()));
    p[line.size()] = '\r';
    p[line.size() + 1] = '\n';
}

qint64 endedSize(const QList<QByteArray>& lines) {
    qint64 total = 0;
    for (const QByteArray& l : lines)
        total += l.size() + 2;
    return total;
}

QByteArray joinLines(const QList<QByteArray>& lines) {
    QByteArray out;
    out.reserve(endedSize(lines));
    for (const QByteArray& l : lines)
        appendEndedLine(out, l);
    return out;
}

QByteArrayView lineEndAfter(char last) {
    return last == '\n' ? QByteArrayView() : last == '\r' ? QByteArrayView("\n") : QByteArrayView("\r\n");
}

bool LineBatch::put(QByteArrayView line) {
    if (!ok_)
        return false;
    // Room for a flush and the line that tips it over, taken again after
    // each flush: clear() gives the buffer back (resize(0) would keep it).
    if (pending_.capacity() < kFlushSize)
        pending_.reserve(kFlushSize + kLineBound + 2);
    appendEndedLine(pending_, line);
    if (pending_.size() >= kFlushSize) {
        // The chunk is dropped even when the write failed; ok_ then stays false.
        ok_ = write_(pending_);
        pending_.clear();
    }
    return ok_;
}

bool LineBatch::flush() {
    // After a failure the short circuit keeps `write_` from being called again.
    ok_ = ok_ && write_(pending_);
    pending_.clear();
    return ok_;
}

RangeInput::RangeInput(const QString& path, const LineRange& range)
    : path_(path), f_(openInput(path)), bounded_(range.to >= 0) {
    if (f_.valid() && range.from > 0 && ::lseek(f_.get(), range.from, SEEK_SET) != range.from)
        f_ = Fd(-1, path);
    // A range from 100 to 250 leaves 150 bytes. If the open or seek failed, left_ stays 0 and
    // more() is false.
    if (f_.valid())
        left_ = bounded_ ? range.to - range.from : std::numeric_limits<qint64>::max();
}

qint64 RangeInput::read(char* into, qint64 room) {
    const ssize_t n = readSome(f_.get(), path_, into, std::min(room, left_));
    // At the end of the file left_ stays as it was, which is how cutShort() notices a file shorter
    // than its range.
    if (n > 0)
        left_ -= n;
    return n;
}

} // namespace io

} // namespace files
