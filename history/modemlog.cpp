#include "history/modemlog.h"

#include "core/codec.h"
#include "core/files.h"
#include "history/inputs.h"

#include <cstring>
#include <string.h>

namespace {

constexpr QStringView kReceivedAt = u"受信 : AT";
constexpr QStringView kToneDial = u"DT";
constexpr QStringView kPulseDial = u"DP";
constexpr QStringView kNoDialTail = u";<cr>";
constexpr QStringView kInitialising = u"ﾓﾃﾞﾑを初期化中です。";
constexpr QStringView kEstablished = u"で接続が確立しました。";
constexpr QStringView kCutting = u"切断中です。";
constexpr QStringView kNoNumber = u"999999";

constexpr qsizetype kReceivedAtColumn = 25; // 0-based character position
constexpr qsizetype kDialKindColumn = 32;
constexpr qsizetype kDialStringColumn = 34;
constexpr qsizetype kCrLength = 4; // "<cr>"
constexpr qsizetype kStampLength = 19;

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

void readmodemlog(State& st, Services& sv) {
    st.connlog.clear();
    st.connlogpending = false;
    // No modem log, or a path that names the program's own files.
    const QString modempath = modemInput(st, sv);
    if (modempath.isEmpty())
        return;
    st.connlogpending = true;
    // A failed scan keeps the connections found before it; nothing is shown.
    st.connlog = scanlog(modempath).records;
}
