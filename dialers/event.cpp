/*
 * Turns one modem event into the bytes that go into the log. eventLines puts the lines together
 * from core's layout constants, and eventBytes encodes them and adds the line ends. The prefix is
 * made once for an event, so both lines of a dial carry the same stamp.
 */
#include "dialers/event.h"

#include "core/codec.h"
#include "core/modemlogformat.h"

#include <initializer_list>

namespace {

// Qt 6.4 has no QString + QStringView: the parts are joined here.
QString joined(std::initializer_list<QStringView> parts) {
    QString out;
    for (QStringView p : parts)
        out += p;
    return out;
}

// The stamp and the gap before the text: "04-15-1997 21:03:12.45 - ".
QString linePrefix(const QDateTime& at) {
    return joined({eventStamp(at), modemline::kGapTail});
}

} // namespace

QString eventStamp(const QDateTime& at) {
    const QString stamp = at.toString(modemline::kStampFormat.toString());
    // Cut off, not rounded: 57 ms gives "05" and 999 ms gives "99", so there are always two
    // digits.
    const QString hundredths = QString::number(at.time().msec() / 10).rightJustified(2, u'0');
    return joined({stamp, QStringView(&modemline::kGapFractionMark, 1), hundredths});
}

QStringList eventLines(const QDateTime& at, ModemEvent event, const QString& number, const QString& bps) {
    const QString prefix = linePrefix(at);
    switch (event) {
    case ModemEvent::Dial:
        return {joined({prefix, modemline::kInitialising}),
                joined({prefix, modemline::kReceivedAt, modemline::kToneDial, number, modemline::kCommandEnd})};
    case ModemEvent::Connect:
        // Without a speed its unit is left out too.
        if (bps.isEmpty())
            return {joined({prefix, modemline::kEstablished})};
        return {joined({prefix, bps, modemline::kSpeedUnit, modemline::kEstablished})};
    case ModemEvent::Cut:
        return {joined({prefix, modemline::kCutting})};
    }
    return {};
}

QByteArray eventBytes(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += encodeCp932(line) + "\r\n";
    return bytes;
}

bool isSpeed(const QString& bps) {
    // Nine digits are at most 999999999, which fits a 32-bit integer.
    if (bps.isEmpty() || bps.size() > 9)
        return false;
    // Compared with ASCII digits, since QChar::isDigit would also take those of other scripts.
    for (QChar c : bps)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}
