#include "history/roadrecord.h"

#include "core/codec.h"
#include "core/programfiles.h"

#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr char kTakenSuffix[] = ".dozu32-reading";
constexpr QByteArrayView kHeading = "dozu32 modem log road 3";
// The heading of an earlier version's record, the same keys with a digest
// of all that was read: still read, so that no user loses their place, and
// written anew in this version's form at the next change.
constexpr QByteArrayView kWholeDigestHeading = "dozu32 modem log road 2";
// Every value of a record is short; the connect line is one bounded line.
constexpr qsizetype kRecordBound = 64 * 1024;

// The keys of a record, every one once and in this order.
constexpr QByteArrayView kKeys[] = {"log",   "device", "inode", "read",    "archive", "appended",
                                    "count", "digest", "told",  "connect", "number"};
constexpr qsizetype kKeyCount = sizeof kKeys / sizeof kKeys[0];

// Refuses a leading '+', which toLongLong would accept but QByteArray::number never writes.
bool toCount(const QByteArray& text, qint64& value) {
    bool ok = false;
    value = text.toLongLong(&ok);
    return ok && value >= 0 && !text.startsWith('+');
}

bool toNumber(const QByteArray& text, quint64& value) {
    bool ok = false;
    value = text.toULongLong(&ok);
    return ok && !text.startsWith('+');
}

// The digest as the file layer writes it: 16 lowercase hex digits.
bool isDigest(const QByteArray& text) {
    if (text.size() != 16)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

} // namespace

QString takenPath(const QString& logpath) {
    return logpath + QLatin1StringView(kTakenSuffix);
}

// sizeof counts the closing NUL, so the 15-character suffix gives 16 and a path needs at least 17
// characters: "/a" with the suffix passes, the suffix alone does not.
bool isTakenName(const QString& path) {
    return path.endsWith(QLatin1StringView(kTakenSuffix)) && path.size() > qsizetype(sizeof kTakenSuffix);
}

RoadRecord recordFor(const ModemlogWork& work, Stretch stretch, qint64 archiveSize) {
    RoadRecord r;
    r.log = work.at.log;
    r.identity = work.at.identity;
    r.told = work.at.told;
    switch (stretch) {
    case Stretch::Taken:
        r.archive = work.at.archive;
        r.open = work.at.open;
        break;
    case Stretch::Appended:
        r.read = work.at.read;
        r.archive = work.at.archive;
        r.open = work.at.open;
        r.appended = work.to;
        r.appendedCount = work.found;
        break;
    case Stretch::Begun:
        r.read = work.at.read;
        r.archive = work.at.archive;
        r.open = work.at.open;
        break;
    case Stretch::Archived:
        r.read = work.to;
        r.archive = archiveSize;
        r.open = work.open;
        break;
    }
    // What was read is told again by its digest; nothing read, no digest.
    if (r.digested() > 0)
        r.digest = work.digest.isEmpty() ? files::sampleDigestOf(work.at.log, r.digested()) : work.digest;
    return r;
}

// The order must be that of kKeys, since the parser matches by position. Percent-encoding keeps a
// line break in a path from splitting its line.
QList<QByteArray> roadRecordLines(const RoadRecord& r) {
    return {
        kHeading.toByteArray(),
        "log=" + QFile::encodeName(r.log).toPercentEncoding("/._-"),
        "device=" + QByteArray::number(r.identity.device),
        "inode=" + QByteArray::number(r.identity.inode),
        "read=" + QByteArray::number(r.read),
        "archive=" + QByteArray::number(r.archive),
        "appended=" + QByteArray::number(r.appended),
        "count=" + QByteArray::number(r.appendedCount),
        "digest=" + r.digest,
        QByteArray("told=") + (r.told ? "1" : "0"),
        "connect=" + encodeCp932(r.open.connectLine),
        "number=" + encodeCp932(r.open.number),
    };
}

// The record as this program writes it, and nothing else: a record it would
// never write (a hand edit, a torn copy) is refused whole.
bool parseRoadRecord(const QList<QByteArray>& lines, RoadRecord& out) {
    if (lines.size() != kKeyCount + 1 || (lines[0] != kHeading && lines[0] != kWholeDigestHeading))
        return false;
    QByteArray v[kKeyCount];
    for (qsizetype i = 0; i < kKeyCount; ++i) {
        const QByteArray& line = lines[i + 1];
        if (!line.startsWith(kKeys[i].toByteArray() + '='))
            return false;
        v[i] = line.mid(kKeys[i].size() + 1);
    }
    RoadRecord r;
    r.log = QFile::decodeName(QByteArray::fromPercentEncoding(v[0]));
    qint64 count = 0;
    quint64 device = 0;
    quint64 inode = 0;
    if (!toNumber(v[1], device) || !toNumber(v[2], inode) || !toCount(v[3], r.read) || !toCount(v[4], r.archive) ||
        !toCount(v[5], r.appended) || !toCount(v[6], count))
        return false;
    // Connections only in the history lie after what is archived, and only
    // a stretch that holds some counts them.
    if (count > kConnlogCapacity || (r.appended != 0 && r.appended <= r.read) || (count > 0) != (r.appended != 0))
        return false;
    if (v[8] != "0" && v[8] != "1")
        return false;
    r.identity = files::Identity{device, inode, !r.log.isEmpty() && (device != 0 || inode != 0)};
    // A log named without its identity, or read without a log, is no record
    // this program writes.
    if (r.log.isEmpty() != !r.identity.valid || (r.log.isEmpty() && r.digested() > 0))
        return false;
    r.appendedCount = static_cast<int>(count);
    r.digest = v[7];
    if (r.digested() > 0 ? !isDigest(r.digest) : !r.digest.isEmpty())
        return false;
    r.digestWhole = lines[0] == kWholeDigestHeading;
    r.told = v[8] == "1";
    r.open.connectLine = decodeCp932(v[9]);
    r.open.number = decodeCp932(v[10]);
    out = r;
    return true;
}

// Clears `record` first: on any result but Read the caller holds an empty one.
RoadRead readRoadRecord(Services& sv, RoadRecord& record) {
    record = {};
    QByteArray bytes;
    switch (files::loadFile(progressFile(sv), bytes, kRecordBound)) {
    case files::Load::Failed:
        return RoadRead::Failed;
    case files::Load::Absent:
        return RoadRead::Absent;
    case files::Load::Read:
        break;
    }
    return parseRoadRecord(files::splitLines(bytes), record) ? RoadRead::Read : RoadRead::Malformed;
}

bool writeRoadRecord(Services& sv, const RoadRecord& r) {
    return files::replaceLines(progressFile(sv), roadRecordLines(r));
}

bool saveRoadRecord(State& st, Services& sv, const RoadRecord& record) {
    // A record with read bytes but no digest would be refused by parseRoadRecord at the next
    // reading, so it is not written and the earlier file stays.
    const bool digestTaken = record.digested() == 0 || !record.digest.isEmpty();
    if (digestTaken && writeRoadRecord(sv, record))
        return true;
    noteFailure(st, u"the modem log's record could not be written: "_s + progressFile(sv));
    return false;
}

// Tells that the log is left unread, whereas the malformed message below tells that it is read
// from its start.
QString roadUnreadableMessage(const QString& file) {
    return messageLines({u"modemlog.posを読み込めませんでした。"_s, u"ﾓﾃﾞﾑのﾛｸﾞﾌｧｲﾙは読み込まずに残します"_s, file});
}

QString roadMalformedMessage(const QString& file) {
    return messageLines(
        {u"modemlog.posの内容が正しくないため、使いませんでした。"_s, u"ﾓﾃﾞﾑのﾛｸﾞﾌｧｲﾙを最初から読み込みます"_s, file});
}

QString roadForeignMessage(const QString& path) {
    return messageLines({u"modemlog.posが、ﾓﾃﾞﾑのﾛｸﾞﾌｧｲﾙではないﾌｧｲﾙを指しているため、使いませんでした。"_s, path});
}

QString logNeverRemovedMessage(const QString& path) {
    return messageLines({u"ﾓﾃﾞﾑのﾛｸﾞﾌｧｲﾙを削除できません。"_s, u"読み込んだ所から先を、次回から読み込みます"_s, path});
}
