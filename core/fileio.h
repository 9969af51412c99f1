#pragma once
// What the file layer's pieces stand on: the one fault hook, descriptors that
// close themselves, a read and a write that a signal cannot cut short, the
// flushes, how a written line ends and how much is held before it is written.
// Only the file layer's own sources include this; everyone else uses files.h.

#include "core/files.h"
#include "core/uniquefd.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <sys/types.h>
#include <utility>

namespace files::io {

// Lines handed over one at a time, or copied from another file, are written
// about this much at a time, so a file of any length costs this much memory.
inline constexpr qsizetype kFlushSize = 1 << 20;

// True when the test hook wants this operation on this path to fail.
bool failing(Op op, const QString& path);

QByteArray native(const QString& path);

// The folder a path is in, "." for a bare name.
QString directoryOf(const QString& path);

// A descriptor of the file at `path`; close() reports the result when the
// caller cares (a write error may only show at close), and the fault hook can
// make it fail.
class Fd {
public:
    explicit Fd(int fd, QString path) : fd_(fd), path_(std::move(path)) {}
    int get() const { return fd_.get(); }
    bool valid() const { return fd_.valid(); }
    bool close();

private:
    UniqueFd fd_;
    QString path_;
};

// Opens without blocking in the open itself: a FIFO put where a file belongs
// fails (or opens at once) instead of waiting for a partner that never comes.
Fd openFile(const QString& path, int flags, mode_t mode = 0644);

// Opens a file to read it, refusing anything but a regular file before a byte
// is read. The descriptor is made blocking again for a plain file.
Fd openInput(const QString& path);

// One read of at most `size` bytes, at the file's position or, with `at`, at
// that offset; tried again when a signal cut it short. -1 on failure.
ssize_t readSome(int fd, const QString& path, char* into, qint64 size, qint64 at = -1);

// Writes all of it, going on after a signal or a short write.
bool writeAll(int fd, const QString& path, QByteArrayView data);

bool syncFd(int fd, const QString& path);

// Flushes the folder `path` is in, so a name made or removed there lasts.
bool syncDirectory(const QString& path);

// `line` and its end, CR LF, added to `out`: the one way a line is written.
void appendEndedLine(QByteArray& out, QByteArrayView line);

// The bytes of these lines, each ended by CR LF.
qint64 endedSize(const QList<QByteArray>& lines);

QByteArray joinLines(const QList<QByteArray>& lines);

// What a file whose last byte is `last` needs before a line is added to it:
// nothing after LF, the LF after a bare CR, and CR LF after anything else.
QByteArrayView lineEndAfter(char last);

// Lines gathered, each ended by CR LF, and handed to `write` once about
// kFlushSize of them are there. After a write failed every put fails.
class LineBatch {
public:
    using Write = std::function<bool(QByteArrayView chunk)>;
    explicit LineBatch(Write write, QByteArray start = {}) : write_(std::move(write)), pending_(std::move(start)) {}
    bool put(QByteArrayView line);
    // Hands on what is pending, even when that is nothing.
    bool flush();
    bool empty() const { return pending_.isEmpty(); }

private:
    Write write_;
    QByteArray pending_;
    bool ok_ = true;
};

// A file opened at the start of a range, read no further than the range's end.
class RangeInput {
public:
    RangeInput(const QString& path, const LineRange& range);
    bool valid() const { return f_.valid(); }
    // Something of the range is still to be read.
    bool more() const { return left_ > 0; }
    // Reads at most `room` bytes of what is left: the count, 0 at the end of
    // the file, -1 on failure.
    qint64 read(char* into, qint64 room);
    // The file ended before the range did.
    bool cutShort() const { return bounded_ && left_ > 0; }
    bool close() { return f_.close(); }

private:
    QString path_;
    Fd f_;
    qint64 left_ = 0;
    bool bounded_ = false;
};

} // namespace files::io
