#include "history/roadrecord.h"

#include "core/codec.h"
#include "core/programfiles.h"

#include <QFile>

namespace {

constexpr char kTakenSuffix[] = ".dozu32-reading";
constexpr QByteArrayView kHeading = "dozu32 modem log road 1";
// Every value of a record is short; the connect line is one bounded line.
constexpr qsizetype kRecordBound = 64 * 1024;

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

// The record as this program writes it: its heading, then one key=value line
// for each field, every key once and in this order.
bool parseRecord(const QList<QByteArray>& lines, RoadRecord& r) {
    static const QByteArrayView keys[] = {"log",   "device",  "inode",  "read", "archive", "appended",
                                          "count", "checked", "digest", "told", "connect", "number"};
    constexpr qsizetype kKeys = sizeof keys / sizeof keys[0];
    if (lines.size() != kKeys + 1 || lines[0] != kHeading)
        return false;
    QByteArray v[kKeys];
    for (qsizetype i = 0; i < kKeys; ++i) {
        const QByteArray& line = lines[i + 1];
        if (!line.startsWith(keys[i].toByteArray() + '='))
            return false;
        v[i] = line.mid(keys[i].size() + 1);
    }
    r = {};
    r.log = QFile::decodeName(QByteArray::fromPercentEncoding(v[0]));
    qint64 count = 0;
    quint64 device = 0;
    quint64 inode = 0;
    if (!toNumber(v[1], device) || !toNumber(v[2], inode) || !toCount(v[3], r.read) || !toCount(v[4], r.archive) ||
        !toCount(v[5], r.appended) || !toCount(v[6], count) || !toCount(v[7], r.checked))
        return false;
    if (count > kConnlogCapacity || (v[9] != "0" && v[9] != "1"))
        return false;
    r.identity = files::Identity{device, inode, !r.log.isEmpty() && (device != 0 || inode != 0)};
    r.appendedCount = static_cast<int>(count);
    r.digest = v[8];
    r.told = v[9] == "1";
    r.open.connectLine = decodeCp932(v[10]);
    r.open.number = decodeCp932(v[11]);
    return true;
}

// The earlier "modemlog.pos": the log's path, the offset after the part
// archived, the archive's size then, and the connect line and number carried.
bool parseEarlierRecord(const QList<QByteArray>& lines, RoadRecord& r) {
    r = {};
    if ((lines.size() != 3 && lines.size() != 5) || lines[0].isEmpty())
        return false;
    if (!toCount(lines[1], r.read) || !toCount(lines[2], r.archive))
        return false;
    r.log = QFile::decodeName(lines[0]);
    if (lines.size() == 5) {
        r.open.connectLine = decodeCp932(lines[3]);
        r.open.number = decodeCp932(lines[4]);
    }
    return true;
}

files::Load loadLines(const QString& file, QList<QByteArray>& lines) {
    QByteArray bytes;
    const files::Load load = files::loadFile(file, bytes, kRecordBound);
    lines = files::splitLines(bytes);
    return load;
}

} // namespace

QString takenPath(const QString& logpath) {
    return logpath + QLatin1StringView(kTakenSuffix);
}

bool isTakenName(const QString& path) {
    return path.endsWith(QLatin1StringView(kTakenSuffix)) && path.size() > qsizetype(sizeof kTakenSuffix);
}

QString roadRecordFile(Services& sv) {
    return progressFile(sv);
}

RoadRead readRoadRecord(Services& sv, RoadRecord& record) {
    record = {};
    QList<QByteArray> lines;
    switch (loadLines(progressFile(sv), lines)) {
    case files::Load::Failed:
        return RoadRead::Failed;
    case files::Load::Read:
        if (!lines.isEmpty() && lines[0] == kHeading)
            return parseRecord(lines, record) ? RoadRead::Read : RoadRead::Malformed;
        return parseEarlierRecord(lines, record) ? RoadRead::Read : RoadRead::Malformed;
    case files::Load::Absent:
        break;
    }
    // Only the connection an earlier version carried over, in a file of its own.
    switch (loadLines(openConnectionFile(sv), lines)) {
    case files::Load::Failed:
        return RoadRead::Failed;
    case files::Load::Absent:
        return RoadRead::Absent;
    case files::Load::Read:
        break;
    }
    if (lines.size() != 2)
        return RoadRead::Malformed;
    record.open.connectLine = decodeCp932(lines[0]);
    record.open.number = decodeCp932(lines[1]);
    return RoadRead::Read;
}

bool writeRoadRecord(Services& sv, const RoadRecord& r) {
    const QList<QByteArray> lines{
        kHeading.toByteArray(),
        "log=" + QFile::encodeName(r.log).toPercentEncoding("/._-"),
        "device=" + QByteArray::number(r.identity.device),
        "inode=" + QByteArray::number(r.identity.inode),
        "read=" + QByteArray::number(r.read),
        "archive=" + QByteArray::number(r.archive),
        "appended=" + QByteArray::number(r.appended),
        "count=" + QByteArray::number(r.appendedCount),
        "checked=" + QByteArray::number(r.checked),
        "digest=" + r.digest,
        QByteArray("told=") + (r.told ? "1" : "0"),
        "connect=" + encodeCp932(r.open.connectLine),
        "number=" + encodeCp932(r.open.number),
    };
    if (!files::replaceLines(progressFile(sv), lines))
        return false;
    const QString earlier = openConnectionFile(sv);
    return !files::exists(earlier) || files::removeFile(earlier);
}

bool saveRoadRecord(State& st, Services& sv, const RoadRecord& record) {
    const bool digestTaken = record.checked == 0 || !record.digest.isEmpty();
    if (digestTaken && writeRoadRecord(sv, record))
        return true;
    noteFailure(st, u"the modem log's record could not be written: "_qs + roadRecordFile(sv));
    return false;
}

QString roadUnreadableMessage(const QString& file) {
    return messageLines({u"modemlog.posを読み込めませんでした。"_qs, u"ﾓﾃﾞﾑのﾛｸﾞﾌｧｲﾙは読み込まずに残します"_qs, file});
}

QString roadMalformedMessage(const QString& file) {
    return messageLines({u"modemlog.posの内容が正しくないため、使いませんでした。"_qs,
                         u"ﾓﾃﾞﾑのﾛｸﾞﾌｧｲﾙを最初から読み込みます"_qs, file});
}

QString roadForeignMessage(const QString& path) {
    return messageLines({u"modemlog.posが、ﾓﾃﾞﾑのﾛｸﾞﾌｧｲﾙではないﾌｧｲﾙを指しているため、使いませんでした。"_qs, path});
}

QString logNeverRemovedMessage(const QString& path) {
    return messageLines(
        {u"ﾓﾃﾞﾑのﾛｸﾞﾌｧｲﾙを削除できません。"_qs, u"読み込んだ所から先を、次回から読み込みます"_qs, path});
}
