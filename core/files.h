#pragma once
// The one file layer. Only this module opens files. Lines are read as raw bytes
// (a line ends at CR LF or at LF; a last line without an end counts) so callers
// decide what to decode; every written line ends with CR LF. Every operation
// reports success, and a hook lets tests make any single operation fail.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace files {

// The primitive operations a test can make fail.
enum class Op { Open, Read, Write, Sync, Close, Rename, Remove, Truncate };

// Returns true when the given operation on the given path must fail. Set it in a
// test, clear it with an empty function.
using FailHook = std::function<bool(Op op, const QString& path)>;
void setFailHook(FailHook hook);

enum class ReadEnd {
    Completed, // the file was read to its end
    Stopped,   // the callback asked to stop
    Failed,    // missing, no access, or a read error
};

// Streams the file's lines to `line` one at a time without keeping them; the
// view is valid only during the call. Returning false from `line` stops.
ReadEnd forEachLine(const QString& path, const std::function<bool(QByteArrayView line)>& line);

// Reads every line, raw. Fails (leaving `lines` empty) when the file cannot be
// read or holds more than `maxLines` lines (no limit when negative).
bool readLines(const QString& path, QList<QByteArray>& lines, qsizetype maxLines = -1);

// Reads every line, decoded from CP932.
bool readTextLines(const QString& path, QStringList& lines, qsizetype maxLines = -1);

// Appends the lines, each followed by CR LF, creating a missing file. A file
// whose last line lacks its end gets it first (CR LF, or the LF after a bare
// CR). All or nothing: on any failure the file is cut back to its old length.
// The data is on disk when this returns true.
bool appendLines(const QString& path, const QList<QByteArray>& lines);

// Creates the file empty when it is missing; an existing file is not touched.
bool ensureExists(const QString& path);

// Replaces the file's contents atomically: a temporary file in the same
// directory is written, flushed to disk, closed, renamed over the target, and
// the directory is flushed. On failure the old file is whole and no temporary
// file is left.
bool replaceLines(const QString& path, const QList<QByteArray>& lines);

// The same, with the lines handed over one at a time: `produce` calls `put`
// for each line (the view is copied at once) and returns true when it gave
// them all. When it returns false, or `put` fails, nothing is replaced. Holds
// at most about a megabyte of the lines in memory.
using LineSink = std::function<bool(QByteArrayView line)>;
bool replaceLinesFrom(const QString& path, const std::function<bool(const LineSink& put)>& produce);

// Appends every line of `source` to `target`, byte for byte, each followed by
// CR LF; the target is created when missing. All or nothing, and a last line
// without its end is ended first, like appendLines.
// Fails when the source cannot be read completely.
bool appendFileLines(const QString& source, const QString& target);

// Removes what a replaceLines of `path` cut off by a crash left behind: its
// hidden temporary files. Call it only while no replace of `path` can run.
void removeStaleTemporaries(const QString& path);

bool exists(const QString& path);

// The size of the file in bytes, -1 when it cannot be seen.
qint64 sizeOf(const QString& path);

// True when the file's size is that of these lines, each ended by CR LF. For
// lines just read from the file this means every one of them ended in CR LF,
// so the file is what replaceLines would write and a rewrite can be left out.
bool sizeMatchesLines(const QString& path, const QList<QByteArray>& lines);
bool removeFile(const QString& path);

// Renames; fails when `to` exists already.
bool renameNoReplace(const QString& from, const QString& to);

// Holds an exclusive lock on `path` (created when missing) for its lifetime,
// waiting while another process holds it. Two running copies of the program
// take it around their file steps so they never interleave. A lock that cannot
// be had (no such directory, no locking on the file system) is simply not held.
class ExclusiveLock {
public:
    explicit ExclusiveLock(const QString& path);
    ~ExclusiveLock();
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace files
