#include "history/scanlog.h"

#include "core/codec.h"
#include "core/files.h"
#include "core/modemlogformat.h"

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

// The scanner's text tests, written out: the library's general forms cost
// several times the compare itself for the few characters at stake, on
// every line that may matter. Code units are compared as they are, as the
// case-sensitive library forms compare them.
bool sameText(QStringView a, QStringView b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

bool endsWithText(QStringView line, QStringView tail) {
    return line.size() >= tail.size() && sameText(line.last(tail.size()), tail);
}

class Scanner {
public:
    Scanner() = default;
    // Takes up a connection left open where an earlier scan stopped reading.
    explicit Scanner(const OpenConnection& carried)
        : connected_(carried.isOpen()), connectLine_(carried.connectLine), dialled_(carried.number) {}

    // Applies the four tests to one decoded line; false ends the scan as failed.
    bool feed(QStringView line) {
        if (sameText(line.mid(kReceivedAtColumn, kReceivedAt.size()), kReceivedAt)) {
            const QStringView kind = line.mid(kDialKindColumn, 2);
            // A tone dial ending in ";<cr>" only prepares the modem; a pulse
            // dial counts either way and keeps the ";" in its number.
            if (sameText(kind, kPulseDial) || (sameText(kind, kToneDial) && !endsWithText(line, kNoDialTail))) {
                // A command too short to hold its "<cr>" is a garbled line,
                // not a dial: it leaves the number as it was, and the lines
                // after it are scanned as usual.
                const QStringView rest = line.mid(kDialStringColumn);
                if (rest.size() >= kCrLength)
                    dialled_ = rest.chopped(kCrLength).toString();
            }
        }
        if (endsWithText(line, kInitialising)) {
            connectLine_.clear();
            connected_ = false;
        }
        if (endsWithText(line, kEstablished)) {
            connectLine_ = line.toString();
            connected_ = true;
        }
        if (endsWithText(line, kCutting)) {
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
    qsizetype recordCount() const { return records_.size(); }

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

namespace {

// What one pass of the scanning machine over a range found.
struct ScanPass {
    QList<ConnRecord> records;
    bool completed = false; // the range was read to its end
    bool full = false;      // connlog was filled (see AtCap)
    qint64 end = 0;         // the offset after the last line read
    OpenConnection open;
};

// What a pass does once connlog is full. The archive's rebuild takes the
// 999 first and fails at a 1000th; the road stops right after the 999th
// cut, so that the next scan takes up the stretch from there.
enum class AtCap { FailAtNext, StopAfter };

// The one pass of the scanning machine over a range, one line in memory at a
// time.
ScanPass scanPass(const QString& path, const files::LineRange& range, const OpenConnection& carried, AtCap atCap) {
    const MarkBytes& marks = markBytes();
    Scanner scanner(carried);
    ScanPass d;
    // Each line is decoded into the same storage: the scanner keeps copies
    // of only the few parts it needs.
    QString scratch;
    const files::ReadEnd end = files::forEachLineIn(
        path, range,
        [&](QByteArrayView line) {
            if (!mayMatter(line, marks))
                return true;
            if (!scanner.feed(decodeCp932(line, scratch))) {
                d.full = true;
                return false;
            }
            if (atCap == AtCap::StopAfter && scanner.recordCount() == kConnlogCapacity) {
                d.full = true;
                return false;
            }
            return true;
        },
        &d.end);
    d.records = scanner.takeRecords();
    d.completed = end == files::ReadEnd::Completed;
    d.open = scanner.openConnection();
    return d;
}

} // namespace

ScanResult scanlog(const QString& path) {
    ScanPass d = scanPass(path, files::LineRange{}, OpenConnection{}, AtCap::FailAtNext);
    return ScanResult{std::move(d.records), d.completed && !d.full};
}

RangeScan scanRange(const QString& path, const files::LineRange& range, const OpenConnection& carried) {
    ScanPass d = scanPass(path, range, carried, AtCap::StopAfter);
    RangeScan result;
    result.records = std::move(d.records);
    // Stopped at the cap, [from, end) was read whole all the same.
    result.completed = d.completed || d.full;
    result.full = d.full;
    result.end = d.end;
    // After a cut nothing is open and the dial was used: what is carried is
    // what the scan saw, at the cap as anywhere.
    result.open = d.open;
    return result;
}
