// The line reader: a file's lines streamed through a buffer that never grows,
// and the readers built on it.

#include "core/codec.h"
#include "core/fileio.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <utility>

namespace files {

using namespace io;

namespace {

using CutLine = std::function<bool(QByteArrayView line, bool cut)>;

// The lines in a stream of bytes read into one buffer of a fixed size; `cut`
// tells that a line was longer than kLineBound and only its first kLineBound
// bytes are given. The part of a long line past the bound is read and dropped.
class LineScanner {
public:
    LineScanner(qint64 from, const CutLine& line) : line_(line), bufferAt_(from), delivered_(from) {}

    // The buffer step: where the next read goes and how much it may bring. An
    // unfinished line is moved to the start of the buffer once it reaches its end.
    std::pair<char*, qsizetype> room() {
        if (begin_ == end_) {
            bufferAt_ += end_;
            begin_ = end_ = 0;
        } else if (end_ == buffer_.size()) {
            std::memmove(buffer_.data(), buffer_.data() + begin_, static_cast<size_t>(end_ - begin_));
            bufferAt_ += begin_;
            end_ -= begin_;
            begin_ = 0;
        }
        return {buffer_.data() + end_, buffer_.size() - end_};
    }

    // The line step: hands on every line the `n` bytes just read complete,
    // and the start of a line that has grown past the bound. False when the
    // callback asked to stop.
    bool take(qsizetype n) {
        qsizetype pos = end_;
        end_ += n;
        const char* base = buffer_.constData();
        while (pos < end_) {
            const void* hit = std::memchr(base + pos, '\n', static_cast<size_t>(end_ - pos));
            if (!hit)
                break;
            const qsizetype nl = static_cast<const char*>(hit) - base;
            if (skipping_) {
                skipping_ = false; // the end of a line already given
                delivered_ = bufferAt_ + nl + 1;
            } else if (!deliver(base + begin_, nl - begin_, nl + 1)) {
                return false;
            }
            begin_ = nl + 1;
            pos = begin_;
        }
        if (skipping_) {
            begin_ = end_;
        } else if (end_ - begin_ > kLineBound + 1) {
            // Longer than the bound even if a CR ends it: give its start now
            // and drop the rest as it comes.
            if (!line_(QByteArrayView(base + begin_, kLineBound), true))
                return false;
            skipping_ = true;
            begin_ = end_;
        }
        return true;
    }

    // The last line, which needs no end of its own. False when the callback
    // asked to stop.
    bool takeLast() {
        if (skipping_) {
            delivered_ = bufferAt_ + end_;
            return true;
        }
        return end_ <= begin_ || deliver(buffer_.constData() + begin_, end_ - begin_, end_);
    }

    // The offset after the last line whose end was reached.
    qint64 delivered() const { return delivered_; }

private:
    static constexpr qsizetype kChunk = 64 * 1024;
    static_assert(kChunk > 2 * (kLineBound + 2), "an unfinished line must leave room to read on");

    // A whole line, its end taken off; `next` is where the line after it starts.
    bool deliver(const char* p, qsizetype n, qsizetype next) {
        delivered_ = bufferAt_ + next;
        if (n > 0 && p[n - 1] == '\r')
            --n;
        if (n > kLineBound)
            return line_(QByteArrayView(p, kLineBound), true);
        return line_(QByteArrayView(p, n), false);
    }

    const CutLine& line_;
    QByteArray buffer_ = QByteArray(kChunk, Qt::Uninitialized);
    qint64 bufferAt_;       // the file offset of buffer_[0]
    qint64 delivered_;      // the offset after the last line handed on
    qsizetype begin_ = 0;   // start of the unfinished line in buffer_
    qsizetype end_ = 0;     // end of valid data in buffer_
    bool skipping_ = false; // inside a long line whose first bytes were given
};

// Streams the lines of a part of a file. `*endOffset` gets the offset after
// the last line whose end was reached.
ReadEnd scanLines(const QString& path, const LineRange& range, const CutLine& line, qint64* endOffset = nullptr) {
    LineScanner scan(range.from, line);
    auto finish = [&](ReadEnd r) {
        if (endOffset)
            *endOffset = scan.delivered();
        return r;
    };
    RangeInput in(path, range);
    if (!in.valid())
        return finish(ReadEnd::Failed);
    while (in.more()) {
        const auto [into, room] = scan.room();
        const qint64 n = in.read(into, room);
        if (n < 0)
            return finish(ReadEnd::Failed);
        if (n == 0)
            break;
        if (!scan.take(n))
            return finish(ReadEnd::Stopped);
    }
    if (in.cutShort())
        return finish(ReadEnd::Failed); // the file is shorter than the range
    if (!range.wholeLinesOnly && !scan.takeLast())
        return finish(ReadEnd::Stopped);
    in.close();
    return finish(ReadEnd::Completed);
}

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

bool readLines(const QString& path, QList<QByteArray>& lines, qsizetype maxLines) {
    return collectLines(path, lines, maxLines, true, [](QByteArrayView l) { return l.toByteArray(); });
}

namespace {

// The first line that starts at or after `from` and that `reached` judges:
// its verdict, with its start in `lineStart`; nullopt when there is none
// before the end. A line longer than kLineBound is judged by its first
// kLineBound bytes.
std::optional<bool> judgeFrom(int fd, const QString& path, qint64 size, qint64 from,
                              const std::function<std::optional<bool>(QByteArrayView)>& reached, qint64& lineStart,
                              bool& failed) {
    constexpr qsizetype kProbe = 4096;
    QByteArray chunk(kProbe, Qt::Uninitialized);
    QByteArray line;
    // Unless it is the file's start, `from` starts a line only right after
    // a line end: the byte before it tells.
    qint64 at = from > 0 ? from - 1 : 0;
    bool inLine = from == 0;
    lineStart = from;
    while (at < size) {
        const ssize_t n = readSome(fd, path, chunk.data(), std::min<qint64>(kProbe, size - at), at);
        if (n <= 0) {
            failed = true;
            return std::nullopt;
        }
        for (qsizetype i = 0; i < n; ++i) {
            const char c = chunk.at(i);
            if (c != '\n') {
                if (inLine && line.size() < kLineBound)
                    line.append(c);
                continue;
            }
            if (inLine) {
                if (line.endsWith('\r'))
                    line.chop(1);
                if (const std::optional<bool> verdict = reached(line))
                    return verdict;
            }
            line.clear();
            inLine = true;
            lineStart = at + i + 1;
        }
        at += n;
    }
    // A last line without its end is judged as it stands.
    if (inLine && !line.isEmpty())
        return reached(line);
    return std::nullopt;
}

} // namespace

qint64 firstLineWhere(const QString& path, const std::function<std::optional<bool>(QByteArrayView line)>& reached) {
    Fd f = openInput(path);
    struct stat st {};
    if (!f.valid() || ::fstat(f.get(), &st) != 0)
        return -1;
    const qint64 size = st.st_size;
    bool failed = false;
    qint64 start = 0;
    // The least offset from which the first line judged is reached, or is
    // none: every offset up to a line judged not reached comes before it.
    qint64 lo = 0;
    qint64 hi = size;
    while (lo < hi && !failed) {
        const qint64 mid = lo + (hi - lo) / 2;
        const std::optional<bool> verdict = judgeFrom(f.get(), path, size, mid, reached, start, failed);
        if (!verdict || *verdict)
            hi = mid;
        else
            lo = start + 1;
    }
    const std::optional<bool> verdict =
        failed ? std::nullopt : judgeFrom(f.get(), path, size, lo, reached, start, failed);
    if (failed)
        return -1;
    return verdict ? start : size;
}

LineBlock LineBlock::kept(const QList<bool>& keep) const {
    LineBlock block;
    block.reserve(used_);
    for (qsizetype i = 0; i < size(); ++i)
        if (keep[i])
            block.append((*this)[i]);
    block.cut_ = cut_;
    return block;
}

bool readLineBlock(const QString& path, LineBlock& block, qsizetype maxLines) {
    block.clear();
    // The file's size bounds its lines' bytes, their ends left out.
    block.reserve(std::max<qint64>(0, sizeOf(path)));
    bool refused = false;
    const ReadEnd r = scanLines(path, LineRange{}, [&](QByteArrayView l, bool cut) {
        if (maxLines >= 0 && block.size() >= maxLines) {
            refused = true;
            return false;
        }
        block.append(l, cut);
        return true;
    });
    if (r != ReadEnd::Completed || refused) {
        block.clear();
        return false;
    }
    return true;
}

bool readTextLines(const QString& path, Decoding decoding, QStringList& lines, qsizetype maxLines) {
    if (decoding == Decoding::Utf8)
        return collectLines(path, lines, maxLines, false, [](QByteArrayView l) { return QString::fromUtf8(l); });
    return collectLines(path, lines, maxLines, false, [](QByteArrayView l) { return decodeCp932(l); });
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
        const ssize_t n = readSome(f.get(), path, buffer.data() + got, buffer.size() - got);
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

QList<QByteArray> splitLines(const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    return lines;
}

} // namespace files
