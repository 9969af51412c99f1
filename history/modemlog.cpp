#include "history/modemlog.h"

#include "core/codec.h"
#include "core/files.h"
#include "core/modemlogformat.h"
#include "core/programfiles.h"
#include "history/carryover.h"
#include "history/inputs.h"

#include <algorithm>
#include <cstring>
#include <string.h>

namespace {

// The line's layout has its one home in core, shared with the writer of the log.
constexpr QStringView kReceivedAt = modemline::kReceivedAt;
constexpr QStringView kToneDial = modemline::kToneDial;
constexpr QStringView kPulseDial = modemline::kPulseDial;
constexpr QStringView kNoDialTail = modemline::kNoDialTail;
constexpr QStringView kInitialising = modemline::kInitialising;
constexpr QStringView kEstablished = modemline::kEstablished;
constexpr QStringView kCutting = modemline::kCutting;
constexpr QStringView kNoNumber = modemline::kNoNumber;

constexpr qsizetype kReceivedAtColumn = modemline::kReceivedAtColumn;
constexpr qsizetype kDialKindColumn = modemline::kDialKindColumn;
constexpr qsizetype kDialStringColumn = modemline::kDialStringColumn;
constexpr qsizetype kCrLength = modemline::kCommandEnd.size(); // "<cr>"
constexpr qsizetype kStampLength = modemline::kStampLength;

// The CP932 bytes of the texts the scan looks for. Every character in them has
// exactly one encoding, so a line whose decoded text holds one of them holds its
// bytes too; a line holding none of these bytes can be passed over undecoded.
struct MarkBytes {
    QByteArray dialCommand = encodeCp932(kReceivedAt) + 'D';
    QByteArray initialising = encodeCp932(kInitialising);
    QByteArray established = encodeCp932(kEstablished);
    QByteArray cutting = encodeCp932(kCutting);
};

const MarkBytes& markBytes() {
    static const MarkBytes marks;
    return marks;
}

bool endsWithBytes(QByteArrayView line, const QByteArray& tail) {
    return line.size() >= tail.size() && std::memcmp(line.data() + line.size() - tail.size(), tail.constData(),
                                                     static_cast<size_t>(tail.size())) == 0;
}

// A cheap byte test that never rejects a line the character tests would act on.
// A dial command holds the bytes of "受信 : ATD" followed by "T" or "P" at byte
// 26 or later (no character is shorter than one byte); any other command, like
// an initialisation string, is passed over undecoded.
bool mayMatter(QByteArrayView line, const MarkBytes& marks) {
    if (endsWithBytes(line, marks.cutting) || endsWithBytes(line, marks.established) ||
        endsWithBytes(line, marks.initialising))
        return true;
    if (line.size() <= kReceivedAtColumn)
        return false;
    const char* const end = line.data() + line.size();
    const qsizetype needle = marks.dialCommand.size();
    const char* from = line.data() + kReceivedAtColumn;
    while (end - from > needle) {
        const void* hit =
            ::memmem(from, static_cast<size_t>(end - from), marks.dialCommand.constData(), static_cast<size_t>(needle));
        if (!hit)
            return false;
        const char* after = static_cast<const char*>(hit) + needle;
        if (after < end && (*after == 'T' || *after == 'P'))
            return true;
        from = static_cast<const char*>(hit) + 1;
    }
    return false;
}

class Scanner {
public:
    Scanner() = default;
    // Takes up a connection left open where an earlier scan stopped reading.
    explicit Scanner(const OpenConnection& carried)
        : connected_(carried.isOpen()), connectLine_(carried.connectLine), dialled_(carried.number) {}

    // Applies the four tests to one decoded line; false ends the scan as failed.
    bool feed(QStringView line) {
        if (line.mid(kReceivedAtColumn, kReceivedAt.size()) == kReceivedAt) {
            const QStringView kind = line.mid(kDialKindColumn, 2);
            // A tone dial ending in ";<cr>" only prepares the modem; a pulse
            // dial counts either way and keeps the ";" in its number.
            if (kind == kPulseDial || (kind == kToneDial && !line.endsWith(kNoDialTail))) {
                // A command too short to hold its "<cr>" is a garbled line,
                // not a dial: it leaves the number as it was, and the lines
                // after it are scanned as usual.
                const QStringView rest = line.mid(kDialStringColumn);
                if (rest.size() >= kCrLength)
                    dialled_ = rest.chopped(kCrLength).toString();
            }
        }
        if (line.endsWith(kInitialising)) {
            connectLine_.clear();
            connected_ = false;
        }
        if (line.endsWith(kEstablished)) {
            connectLine_ = line.toString();
            connected_ = true;
        }
        if (line.endsWith(kCutting)) {
            if (!connected_) {
                connectLine_.clear();
                return true;
            }
            connected_ = false;
            if (records_.size() == kConnlogCapacity)
                return false;
            ConnRecord record;
            record.connectStamp = connectLine_.left(kStampLength);
            record.disconnectStamp = line.left(kStampLength).toString();
            record.number = dialled_.isEmpty() ? kNoNumber.toString() : dialled_;
            records_.append(std::move(record));
            dialled_.clear();
        }
        return true;
    }

    QList<ConnRecord> takeRecords() { return std::move(records_); }

    // The connection established and not yet cut, and the number the next
    // connection will get.
    OpenConnection openConnection() const { return OpenConnection{connected_ ? connectLine_ : QString(), dialled_}; }

private:
    bool connected_ = false;
    QString connectLine_;
    QString dialled_;
    QList<ConnRecord> records_;
};

} // namespace

ScanResult scanlog(const QString& path) {
    const MarkBytes& marks = markBytes();
    Scanner scanner;
    bool stoppedEarly = false;
    const files::ReadEnd end = files::forEachLine(path, [&](QByteArrayView line) {
        if (!mayMatter(line, marks))
            return true;
        if (!scanner.feed(decodeCp932(line))) {
            stoppedEarly = true;
            return false;
        }
        return true;
    });
    ScanResult result;
    result.records = scanner.takeRecords();
    result.completed = end == files::ReadEnd::Completed && !stoppedEarly;
    return result;
}

RangeScan scanRange(const QString& path, const files::LineRange& range, const OpenConnection& carried) {
    const MarkBytes& marks = markBytes();
    Scanner scanner(carried);
    bool full = false;
    RangeScan result;
    // Past a 999th connection the lines are still read, so that the range ends
    // where the file does and all of it is archived.
    const files::ReadEnd end = files::forEachLineIn(
        path, range,
        [&](QByteArrayView line) {
            if (!full && mayMatter(line, marks) && !scanner.feed(decodeCp932(line)))
                full = true;
            return true;
        },
        &result.end);
    result.records = scanner.takeRecords();
    result.completed = end == files::ReadEnd::Completed;
    result.open = scanner.openConnection();
    return result;
}

namespace {

// Chooses what this refresh reads and settles first what an earlier run left:
// a log taken aside and not yet gone is finished before the next one is
// taken. False when there is nothing to read.
bool takeModemLog(const QString& modempath, Services& sv, ModemlogWork& work) {
    const QString progressPath = progressFile(sv);
    Progress progress;
    switch (readProgress(progressPath, progress)) {
    case CarryRead::Read:
        if (files::sizeOf(progress.path) >= progress.offset) {
            work.path = progress.path;
            work.from = progress.offset;
            work.open = progress.open;
            work.archived = progress.archived;
            return true;
        }
        // That log is gone: what it left open is now the connection carried
        // over, and the record of it can go.
        if (!writeOpenConnection(openConnectionFile(sv), progress.open) || !files::removeFile(progressPath))
            return false;
        break;
    case CarryRead::Unreadable:
        // Not as this program writes it (a hand edit): the logs are read
        // again from their start, which may archive some lines twice.
        if (!files::removeFile(progressPath))
            return false;
        break;
    case CarryRead::Absent:
        break;
    }
    // An unreadable record of the open connection counts as none open.
    readOpenConnection(openConnectionFile(sv), work.open);

    const QString taken = takenPath(modempath);
    if (!files::exists(taken)) {
        // Only a regular file is taken aside; anything else is no modem log
        // and stays where it is, untouched.
        if (!files::isRegularFile(modempath))
            return false;
        // Taken aside by one atomic rename: the driver goes on in a new log,
        // and what is read, archived and removed is this file alone. Where it
        // cannot be renamed (a directory the user may not change), it is read
        // where it is.
        work.path = files::renameNoReplace(modempath, taken) ? taken : modempath;
    } else {
        work.path = taken;
    }
    // Recorded before a line of it is archived, with the archive's size then,
    // so that a run cut off after the archive took lines of it and before it
    // recorded so can tell which lines the archive already holds.
    work.archived = std::max<qint64>(0, files::sizeOf(archiveFile(sv)));
    return writeProgress(progressPath, Progress{work.path, 0, work.archived, work.open});
}

} // namespace

void readmodemlog(State& st, Services& sv) {
    st.connlog.clear();
    st.connlogpending = false;
    st.modemwork = {};
    // No modem log, or a path that names the program's own files.
    const QString modempath = modemInput(st, sv);
    if (modempath.isEmpty())
        return;
    ModemlogWork work;
    if (!takeModemLog(modempath, sv, work))
        return;
    // A line a writer is still in the middle of waits for the next refresh.
    const bool writing = files::writersOf(work.path) == files::Writers::Some;
    const RangeScan scan = scanRange(work.path, files::LineRange{work.from, -1, writing}, work.open);
    // A failed scan keeps the connections found before it; nothing is shown,
    // and the part is neither archived nor removed.
    st.connlog = scan.records;
    st.connlogpending = true;
    work.to = scan.end;
    work.scanned = scan.completed;
    work.open = scan.open;
    st.modemwork = work;
}
