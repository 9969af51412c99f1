/*
 * Writes the record of an open connection as key=value lines, reads it back, and turns its start
 * stamp into a time. The writer and the parser each spell out the key names, so a key renamed in
 * one has to be renamed in the other. A record is accepted only with a usable interface name,
 * stamp, start time and boot time; the other values may be missing.
 */
#include "core/connectionstate.h"

#include <QList>

using namespace Qt::Literals::StringLiterals;

namespace {

// Takes ASCII digits only, so an empty text, a sign or a space is refused before any conversion to
// a number.
bool allDigits(QStringView s) {
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

bool isInterfaceName(QStringView name) {
    if (name.isEmpty() || name.size() > 64 || name.startsWith(u'.'))
        return false;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                        QStringView(u"._-:@+").contains(c);
        if (!ok)
            return false;
    }
    return true;
}

QByteArray stateText(const ConnectionState& c) {
    QByteArray out = QByteArray(kStateHeading) + '\n';
    // Values are written unescaped: a line feed inside one would end its line early when read
    // back, while an equals sign does no harm.
    const auto line = [&](const char* key, const QString& value) { out += key + ('=' + value.toUtf8()) + '\n'; };
    line("interface", c.interface);
    line("number", c.number);
    line("bps", c.bps);
    line("stamp", c.stamp);
    line("started", c.started.toString(Qt::ISODateWithMs));
    line("boottime_ns", QString::number(c.boottimeNs));
    line("boot_id", c.bootId);
    return out;
}

QDateTime stampTime(const QString& stamp) {
    // Read as parts: a local stamp in a daylight-saving gap is no local time,
    // but it is still a stamp the log holds.
    if (stamp.size() != 22 || stamp[19] != u'.' || !allDigits(QStringView(stamp).mid(20, 2)))
        return {};
    const QDate date = QDate::fromString(stamp.left(10), u"MM-dd-yyyy"_s);
    const QTime time = QTime::fromString(stamp.mid(11, 8), u"HH:mm:ss"_s);
    if (!date.isValid() || !time.isValid())
        return {};
    // The two digits are hundredths, so "45" adds 450 ms.
    return QDateTime(date, time.addMSecs(stamp.mid(20, 2).toInt() * 10), Qt::UTC);
}

std::optional<ConnectionState> parseState(const QByteArray& text, QString& why) {
    const QList<QByteArray> lines = text.split('\n');
    // The whole line has to match, so a heading that ends in a carriage return is refused too.
    if (lines.isEmpty() || lines[0] != kStateHeading) {
        why = u"no heading \""_s + QString::fromUtf8(kStateHeading) + u'"';
        return std::nullopt;
    }
    ConnectionState c;
    bool haveStart = false;
    bool haveBoottime = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]);
        // The split is at the first equals sign, so a value may hold more of them. The empty piece
        // after the last line feed has none and is skipped. When a key is repeated, its last line
        // counts.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = line.left(equals);
        const QString value = line.mid(equals + 1);
        if (key == u"interface")
            c.interface = value;
        else if (key == u"number")
            c.number = value;
        else if (key == u"bps")
            c.bps = value;
        else if (key == u"stamp")
            c.stamp = value;
        else if (key == u"started") {
            c.started = QDateTime::fromString(value, Qt::ISODateWithMs);
            haveStart = true;
        } else if (key == u"boottime_ns") {
            haveBoottime = allDigits(value);
            c.boottimeNs = value.toLongLong();
        } else if (key == u"boot_id")
            c.bootId = value;
    }
    if (!isInterfaceName(c.interface))
        why = u"no interface"_s;
    else if (!stampTime(c.stamp).isValid())
        why = u"no start stamp"_s;
    else if (!haveStart || !c.started.isValid())
        why = u"no start time"_s;
    else if (!haveBoottime)
        why = u"no boot time"_s;
    // An empty `why` is what marks success, so the caller has to pass it in empty; text left from
    // an earlier call would refuse a good record.
    if (!why.isEmpty())
        return std::nullopt;
    return c;
}
