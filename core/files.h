#pragma once
// The one file layer: this header is all of its interface, and its pieces are
// the core/file*.cpp sources. Only this layer opens files. Lines are read as
// raw bytes (a line ends at CR LF or at LF; a last line without an end counts)
// so callers decide what to decode; every written line ends with CR LF. Every
// operation reports success, and a hook lets tests make any single operation
// fail.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>

namespace files {

// ---- The fault hook, one for every piece (fileio.cpp).

// The primitive operations a test can make fail.
enum class Op { Open, Read, Write, Sync, Close, Rename, Remove, Truncate };

// Returns true when the given operation on the given path must fail. Set it in a
// test, clear it with an empty function.
using FailHook = std::function<bool(Op op, const QString& path)>;
void setFailHook(FailHook hook);

// ---- The line reader (filereader.cpp).

// The longest line the program holds. A longer line still counts as one line,
// but readers see only its first kLineBound bytes and the rest of it, up to its
// end, is skipped without being kept: a file of one endless line costs no more
// memory than a short one. The layout of every file the program reads needs
// about a hundred characters a line.
inline constexpr qsizetype kLineBound = 4096;

enum class ReadEnd {
    Completed, // the file was read to its end
    Stopped,   // the callback asked to stop
    Failed,    // missing, no access, or a read error
};

// Streams the file's lines to `line` one at a time without keeping them; the
// view is valid only during the call. Returning false from `line` stops. A line
// longer than kLineBound is given as its first kLineBound bytes. Only a regular
// file is read: a FIFO, a device, a directory or a socket fails at once, before
// anything is read (it is opened without blocking).
[[nodiscard]] ReadEnd forEachLine(const QString& path, const std::function<bool(QByteArrayView line)>& line);

// A part of a file by byte offsets: [from, to), `to` -1 for the end of the
// file. With `wholeLinesOnly` a last piece without its line end is left out
// (a writer may be in the middle of it).
struct LineRange {
    qint64 from = 0;
    qint64 to = -1;
    bool wholeLinesOnly = false;
};

// forEachLine over a range; `*endOffset` gets the offset after the last line
// handed on. A range past the end of the file fails.
[[nodiscard]] ReadEnd forEachLineIn(const QString& path, const LineRange& range,
                                    const std::function<bool(QByteArrayView line)>& line, qint64* endOffset = nullptr);

// The same for a caller that writes the lines back: a line longer than
// kLineBound, which could not be written back whole, fails the read.
[[nodiscard]] ReadEnd forEachWholeLine(const QString& path, const std::function<bool(QByteArrayView line)>& line);

// The offset of the first line of a file whose lines are in order for
// `reached`: once it says yes for a line, it says yes for every later line it
// judges; a line it cannot judge (nullopt) is passed over. Found by a binary
// search over byte offsets that reads a few KB at each of its probes, never
// the whole file. The file's size when no line is reached, -1 when the file
// cannot be read.
[[nodiscard]] qint64 firstLineWhere(const QString& path,
                                    const std::function<std::optional<bool>(QByteArrayView line)>& reached);

// Reads every line, raw, for a caller that may write them back. Fails (leaving
// `lines` empty) when the file cannot be read, holds more than `maxLines` lines
// (no limit when negative), or holds a line longer than kLineBound, which could
// not be written back whole.
[[nodiscard]] bool readLines(const QString& path, QList<QByteArray>& lines, qsizetype maxLines = -1);

// A file's lines in one buffer, each a view into it: one allocation for all
// the lines of a large file instead of one a line. A line longer than
// kLineBound is its first kLineBound bytes, and cut() tells there was one.
class LineBlock {
public:
    qsizetype size() const { return ends_.size(); }
    bool isEmpty() const { return ends_.isEmpty(); }
    QByteArrayView operator[](qsizetype i) const {
        const qsizetype start = i == 0 ? 0 : ends_[i - 1];
        return QByteArrayView(bytes_.constData() + start, ends_[i] - start);
    }
    // The bytes of all lines, their ends not counted.
    qint64 lineBytes() const { return used_; }
    bool cut() const { return cut_; }
    void append(QByteArrayView line, bool cut = false) {
        // Copied by hand into room made ahead: QByteArray's own append goes
        // through its general insert, and even a resize for every line costs
        // more than the copy of a short one. The room past `used_` is never
        // read.
        const qsizetype at = used_;
        if (bytes_.size() - at < line.size())
            bytes_.resize(std::max(at + line.size(), 2 * bytes_.size()));
        if (!line.isEmpty())
            std::memcpy(bytes_.data() + at, line.data(), size_t(line.size()));
        used_ = at + line.size();
        ends_.append(used_);
        cut_ = cut_ || cut;
    }
    // Room for `bytes` of lines, so that reading a file moves them at most once.
    void reserve(qint64 bytes) {
        if (bytes > bytes_.size())
            bytes_.resize(qsizetype(bytes));
    }
    // The lines `keep` marks, in their order.
    LineBlock kept(const QList<bool>& keep) const;
    void clear() { *this = LineBlock(); }

private:
    QByteArray bytes_; // the lines' bytes up to `used_`, then room
    qsizetype used_ = 0;
    QList<qsizetype> ends_; // where each line ends in bytes_
    bool cut_ = false;
};

// Reads every line into `block`. Fails (leaving it empty) when the file
// cannot be read or holds more than `maxLines` lines (no limit when negative).
[[nodiscard]] bool readLineBlock(const QString& path, LineBlock& block, qsizetype maxLines = -1);

// How a file's bytes become text. The program's own files and the other
// program's are CP932; the system's files the modem log's writer reads
// (pppd's peers and chat scripts, NetworkManager's keyfiles) are UTF-8, as
// are the file names in them.
enum class Decoding { Cp932, Utf8 };

// Reads every line, decoded as `decoding` says, for reading only: a line
// longer than kLineBound is its first kLineBound bytes, decoded.
[[nodiscard]] bool readTextLines(const QString& path, Decoding decoding, QStringList& lines, qsizetype maxLines = -1);

// The lines of bytes already in memory, split as the readers split a file's:
// a line ends at CR LF or LF, and a last line without an end counts.
[[nodiscard]] QList<QByteArray> splitLines(const QByteArray& bytes);

// Reads a small file whole. Absent only when there is no file by that name;
// a file that is there but cannot be opened or read (no permission, an I/O
// error) or is longer than `maxBytes` is Failed, never taken for absent.
enum class Load { Read, Absent, Failed };
[[nodiscard]] Load loadFile(const QString& path, QByteArray& bytes, qsizetype maxBytes);

// ---- The line writer (filewriter.cpp).

// Appends the lines, each followed by CR LF, creating a missing file. A file
// whose last line lacks its end gets it first (CR LF, or the LF after a bare
// CR). All or nothing: on any failure the file is cut back to its old length.
// The data is on disk when this returns true.
[[nodiscard]] bool appendLines(const QString& path, const QList<QByteArray>& lines);

// Creates the file empty when it is missing; an existing file is not touched.
[[nodiscard]] bool ensureExists(const QString& path);

// Replaces the file's contents atomically: a temporary file in the same
// directory is written, flushed to disk, closed, renamed over the target, and
// the directory is flushed. On failure the old file is whole and no temporary
// file is left. When `path` is a symlink, the file it leads to is replaced (in
// that file's directory) and the link stays.
[[nodiscard]] bool replaceLines(const QString& path, const QList<QByteArray>& lines);

// The same for bytes written as they are, with no line ends added: for a
// file in another program's layout (the settings file ends its lines in LF).
[[nodiscard]] bool replaceBytes(const QString& path, QByteArrayView bytes);

// The same, with the lines handed over one at a time: `produce` calls `put`
// for each line (the view is copied at once) and returns true when it gave
// them all. When it returns false, or `put` fails, nothing is replaced. Holds
// at most about a megabyte of the lines in memory. A symlink is followed like
// replaceLines does.
using LineSink = std::function<bool(QByteArrayView line)>;
[[nodiscard]] bool replaceLinesFrom(const QString& path, const std::function<bool(const LineSink& put)>& produce);

// Appends every line of `source` to `target`, byte for byte, each followed by
// CR LF; the target is created when missing. All or nothing, and a last line
// without its end is ended first, like appendLines. Fails when the source
// cannot be read completely, when it is the target itself, or when the target
// is no regular file. Only the lines of `range` are copied, split exactly as
// forEachLineIn splits them; a line longer than kLineBound is copied whole.
[[nodiscard]] bool appendFileLines(const QString& source, const QString& target, const LineRange& range = {});

// Removes what a replaceLines of `path` cut off by a crash left behind: its
// hidden temporary files (beside the file a symlink `path` leads to). Call it only while no replace of `path` can run.
void removeStaleTemporaries(const QString& path);

// True when the file's size is that of these lines, each ended by CR LF. For
// lines just read from the file this means every one of them ended in CR LF,
// so the file is what replaceLines would write and a rewrite can be left out.
[[nodiscard]] bool sizeMatchesLines(const QString& path, const LineBlock& lines);

// Removes the file and, with FolderFlush::Now, flushes its folder so that the
// removal outlasts a crash. Later leaves that to the system: only for a file
// whose return after a crash the caller's own records undo.
enum class FolderFlush { Now, Later };
[[nodiscard]] bool removeFile(const QString& path, FolderFlush flush = FolderFlush::Now);

// ---- File identity (fileidentity.cpp).

[[nodiscard]] bool exists(const QString& path);

// A file as the file system knows it, whatever its name: a file put in the
// place of another (a new log, a copy renamed over it) has another identity.
// Taken from the name itself, not through a symlink; invalid when missing.
struct Identity {
    quint64 device = 0;
    quint64 inode = 0;
    bool valid = false;
    bool operator==(const Identity&) const = default;
};
[[nodiscard]] Identity identityOf(const QString& path);

// What a file is at one moment: the file a name leads to (through symlinks),
// its size and the times of its last change. Equal stamps taken under the
// program's lock mean the file was not touched between them: any write moves
// the change time, which no user can set back.
struct Stamp {
    Identity identity;
    qint64 size = -1;
    qint64 modified = 0; // nanoseconds
    qint64 changed = 0;  // nanoseconds
    bool operator==(const Stamp&) const = default;
};
[[nodiscard]] Stamp stampOf(const QString& path);

// True for a regular file that is no symlink.
[[nodiscard]] bool isPlainFile(const QString& path);

// True for a regular file (a symlink to one included); false for a missing
// file, a FIFO, a device, a directory or a socket.
[[nodiscard]] bool isRegularFile(const QString& path);

// Where a symlink at `path` leads, followed to its end; the path itself when it
// is none. The target need not exist.
[[nodiscard]] QString linkTarget(const QString& path);

// True when the two paths name the same file: the same device and inode when
// both exist (a symlink or a hard link to the file is caught), otherwise the
// same real directory and the same name (a file not made yet is caught too).
[[nodiscard]] bool sameFile(const QString& a, const QString& b);

// The size of the file in bytes, -1 when it cannot be seen.
[[nodiscard]] qint64 sizeOf(const QString& path);

// A 64-bit digest (16 hex digits) of the first `length` bytes of the file: what was
// read of it can be told from what is there now. Empty when the file cannot
// be read or is shorter than `length`.
[[nodiscard]] QByteArray digestOf(const QString& path, qint64 length);

// A 64-bit digest like digestOf's of a bounded sample of the first `length`
// bytes: the first and the last kSampleWindow bytes and six windows spread
// evenly between them, with `length` itself; the whole part when it is no
// longer than the windows together. It costs the same at any length, so a
// log read in place for years is checked for what its check reads, not for
// how long it has grown. A change that keeps the length and lies only
// between the windows goes unnoticed.
inline constexpr qint64 kSampleWindow = 4096;
inline constexpr qint64 kSampleWindows = 8;
[[nodiscard]] QByteArray sampleDigestOf(const QString& path, qint64 length);

// Renames; fails when `to` exists already.
[[nodiscard]] bool renameNoReplace(const QString& from, const QString& to);

// ---- Who else may change a file (filetrust.cpp).

// True for the user's own regular file of one link (no symlink) in a folder
// that is the user's and that no other user may write (a group write right
// counts only for the user's own group with no one else in it), reached
// through folders nobody else may change (or sticky ones, as /tmp). Only
// such a file is the user's to rename and remove: any other name another
// user could put in its place, or the file is someone else's.
[[nodiscard]] bool isUsersAlone(const QString& path);

// Where `path` leads, every symlink on the way (at its end or in any folder
// above) followed, when each may be trusted: the link is the user's or
// root's, stands in a folder no other user may write, and no folder before
// it may be changed by others (a sticky one counts as closed). Otherwise
// `target` is empty and `refused` names the first link that may not be
// followed. A path with no symlink on the way leads to itself.
struct LinkFollow {
    QString target;
    QString refused;
};
[[nodiscard]] LinkFollow followTrustedLinks(const QString& path);

// True when a user other than the owner and root may read the file: it is
// readable by others, or by a group that is not root's, and every folder on
// the way lets them through. Such a file is shared, whoever owns it.
[[nodiscard]] bool othersMayRead(const QString& path);

// ---- Leases and the lock (filelease.cpp).

// Whether some process holds the file open for writing. Unknown where the
// file system cannot tell (no leases there, or a file of another user).
enum class Writers { None, Some, Unknown };
[[nodiscard]] Writers writersOf(const QString& path);

// Removes the file only when it is `size` bytes long and no process holds it
// open for writing (as far as the file system can tell), so that nothing a
// writer added after it was read goes with it. Kept: it grew, a writer holds
// it, or the removal failed for a passing reason; Refused: its folder may not
// be changed (no write permission, an immutable folder, a read-only mount), so
// it will never go. `flush` as for removeFile.
enum class Removal { Removed, Kept, Refused };
[[nodiscard]] Removal removeIfDone(const QString& path, qint64 size, FolderFlush flush);

// Why a lock cannot be had at all.
enum class LockRefusal {
    None,        // it can be had (or another copy holds it)
    NoFolder,    // the folder it belongs in is not there
    NotWritable, // the lock file is not there and its folder may not be written
    Symlink,     // a symlink stands at its place
    Folder,      // a folder stands at its place
    NotAFile,    // a FIFO, a device or a socket stands at its place
    NoLocking,   // the file system does not lock
    Other,       // another error of the system: error() tells which
};

// Holds an exclusive lock on `path` (created when missing) for its lifetime.
// Two running copies of the program take it around their file steps so they
// never interleave. While another process holds it, the lock is tried again
// and again for at most `wait`; after that it is busy and not held. A lock
// that cannot be had at all is not held and counts as busy too, since
// running unlocked could interleave two copies' writes; refusal() tells why.
// The lock file is never followed through a link.
class ExclusiveLock {
public:
    // `between` runs after each try that found the lock held, a few tens of
    // milliseconds apart (a window repaints with it).
    explicit ExclusiveLock(const QString& path, std::chrono::milliseconds wait = std::chrono::seconds(5),
                           const std::function<void()>& between = {});
    ~ExclusiveLock();
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;
    bool held() const { return fd_ >= 0; }
    // Another process held the lock for the whole wait, or it cannot be had.
    bool busy() const { return busy_; }
    // It cannot be had at all: waiting longer would not help.
    bool unobtainable() const { return refusal_ != LockRefusal::None; }
    LockRefusal refusal() const { return refusal_; }
    // The system's error number behind the refusal, 0 when there is none.
    int error() const { return error_; }

private:
    void refuse(LockRefusal why, int error);
    int fd_ = -1;
    bool busy_ = false;
    LockRefusal refusal_ = LockRefusal::None;
    int error_ = 0;
};

} // namespace files
