// The line writer: lines appended all or nothing, a file replaced atomically,
// another file's lines copied, and the removal of a file.

#include "core/fileio.h"

#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace files {

using namespace io;

namespace {

using Chunks = std::function<bool(QByteArrayView chunk)>;

// Appends what `produce` hands to its writer so that either all of it is there
// or none: a failed write or flush cuts the file back to the length it had.
bool appendAllOrNothing(const QString& path, const std::function<bool(const Chunks& write)>& produce) {
    Fd f = openFile(path, O_RDWR | O_CREAT | O_APPEND);
    if (!f.valid())
        return false;
    struct stat st {};
    if (::fstat(f.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const off_t oldSize = st.st_size;
    // A last line left without its end (a hand edit, another tool cut off)
    // is ended first, so the new line is not glued to it.
    QByteArrayView lineEnd;
    if (oldSize > 0) {
        char last = 0;
        if (readSome(f.get(), path, &last, 1, oldSize - 1) != 1)
            return false;
        lineEnd = lineEndAfter(last);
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
            if (!writeAll(f.get(), path, lineEnd))
                return false;
            lineEnd = {};
        }
        return writeAll(f.get(), path, chunk);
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

mode_t currentUmask() {
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

// Replaces the file with `joined` (lines already ended) followed by the lines
// `produce` hands over.
bool replaceContents(const QString& path, const QByteArray& joined,
                     const std::function<bool(const LineSink&)>& produce) {
    const QString dir = directoryOf(path);
    QByteArray templ = native(dir + u'/' + u'.' + QFileInfo(path).fileName() + u".tmp.XXXXXX"_s);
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
        ::fchmod(tmp.get(), 0644 & ~currentUmask());
    // Lines already joined go out in one write, those handed over line by
    // line a flush at a time.
    LineBatch batch([&](QByteArrayView chunk) { return writeAll(tmp.get(), tmpPath, chunk); }, joined);
    const bool produced = produce([&](QByteArrayView line) { return batch.put(line); });
    if (!produced || !batch.flush())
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

// Whether every LF in [p, end) already has its CR before it; `last` is the
// byte before p.
bool endsEveryLine(const char* const begin, const char* end, char last) {
    const char* p = begin;
    while (const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)))) {
        if ((nl > begin ? nl[-1] : last) != '\r')
            return false;
        p = nl + 1;
    }
    return true;
}

// Copies the bytes of `range` as lines ended by CR LF, the same bytes a copy
// line by line would give, but without any bound on a line's length: the
// archive keeps a log's text whole, whatever a reader later sees of it. A line
// ended by LF alone gets its CR; the last line gets its end. Read and written
// a flush at a time.
ReadEnd copyLines(const QString& source, const LineRange& range, const Chunks& write) {
    RangeInput in(source, range);
    if (!in.valid())
        return ReadEnd::Failed;
    QByteArray chunk(kFlushSize, Qt::Uninitialized);
    QByteArray out;
    out.reserve(kFlushSize + kFlushSize / 2);
    char last = '\n'; // a range starts at the start of a line
    while (in.more()) {
        const qint64 n = in.read(chunk.data(), chunk.size());
        if (n < 0)
            return ReadEnd::Failed;
        if (n == 0)
            break;
        const char* p = chunk.constData();
        const char* const end = p + n;
        // A log of CR LF lines needs nothing added: the chunk goes out as read.
        if (endsEveryLine(p, end, last)) {
            if (!write(QByteArrayView(p, n)))
                return ReadEnd::Failed;
            last = end[-1];
            continue;
        }
        // clear() gives the buffer back, so the room reserved above serves
        // only the first chunk that needs line ends; each later one takes
        // its own.
        out.clear();
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
            if (!nl) {
                out.append(p, end - p);
                last = end[-1];
                break;
            }
            out.append(p, nl - p);
            const char before = nl > p ? nl[-1] : last;
            out.append(before == '\r' ? QByteArrayView("\n") : QByteArrayView("\r\n"));
            last = '\n';
            p = nl + 1;
        }
        if (!write(out))
            return ReadEnd::Failed;
    }
    if (in.cutShort())
        return ReadEnd::Failed; // the file is shorter than the range
    const QByteArrayView lastEnd = lineEndAfter(last);
    if (!lastEnd.isEmpty() && !write(lastEnd))
        return ReadEnd::Failed;
    in.close();
    return ReadEnd::Completed;
}

} // namespace

bool appendLines(const QString& path, const QList<QByteArray>& lines) {
    // Nothing to add: the file only has to exist, and is not flushed again.
    if (lines.isEmpty())
        return ensureExists(path);
    const QByteArray data = joinLines(lines);
    return appendAllOrNothing(path, [&](const Chunks& write) { return data.isEmpty() || write(data); });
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
    return replaceContents(linkTarget(link), joinLines(lines), [](const LineSink&) { return true; });
}

bool replaceBytes(const QString& link, QByteArrayView bytes) {
    return replaceContents(linkTarget(link), bytes.toByteArray(), [](const LineSink&) { return true; });
}

bool replaceLinesFrom(const QString& link, const std::function<bool(const LineSink& put)>& produce) {
    return replaceContents(linkTarget(link), QByteArray(), produce);
}

bool appendFileLines(const QString& source, const QString& target, const LineRange& range) {
    // A missing source leaves the target alone, not even opened; one that
    // fails part-way is cut back out of it. A file copied into itself would
    // grow for as long as it is read.
    if (!exists(source) || sameFile(source, target))
        return false;
    return appendAllOrNothing(target, [&](const Chunks& write) {
        if (!range.wholeLinesOnly)
            return copyLines(source, range, write) == ReadEnd::Completed;
        LineBatch batch(write);
        const ReadEnd r = forEachLineIn(source, range, [&](QByteArrayView line) { return batch.put(line); });
        if (r != ReadEnd::Completed)
            return false;
        return batch.empty() || batch.flush();
    });
}

void removeStaleTemporaries(const QString& path) {
    // Where replaceLines puts them: beside the file a symlink leads to. The
    // folder is read by hand: a name filter of QDir compiles a regular
    // expression at every start.
    const QFileInfo target(linkTarget(path));
    const QByteArray folder = native(target.absolutePath());
    const QByteArray prefix = "." + native(target.fileName()) + ".tmp.";
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, prefix.constData(), size_t(prefix.size())) != 0)
            continue;
        struct stat st {};
        const bool regular = entry->d_type == DT_REG ||
                             (entry->d_type == DT_UNKNOWN &&
                              ::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode));
        if (regular)
            ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

bool sizeMatchesLines(const QString& path, const LineBlock& lines) {
    // The lines were read from this file with their ends taken off; only when
    // every one of them ended in CR LF does the size come out this way.
    return !lines.cut() && sizeOf(path) == lines.lineBytes() + 2 * qint64(lines.size());
}

bool removeFile(const QString& path, FolderFlush flush) {
    if (failing(Op::Remove, path))
        return false;
    if (::unlink(native(path).constData()) != 0)
        return false;
    if (flush == FolderFlush::Now)
        syncDirectory(path);
    return true;
}

} // namespace files
