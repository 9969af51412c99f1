/*
 * Builds modem log lines and the history lines that belong to them, and moves both to and from
 * CP932 files. The log builders share one prefix, and the history builders share one layout, so a
 * format change is made in one place. connectionsLog and connectionHistoryLine derive their times
 * from the same index, which lets a test compare what the program made of a log with the expected
 * history.
 */
#include "history_support.h"

#include "core/codec.h"
#include "fakeservices.h"

using namespace Qt::Literals::StringLiterals;

QString logPrefix(const QString& stamp) {
    return stamp + u".00 - "_s;
}

QString dialLine(const QString& stamp, const QString& command) {
    return logPrefix(stamp) + u"受信 : AT"_s + command;
}

QString initLine(const QString& stamp) {
    return logPrefix(stamp) + u"ﾓﾃﾞﾑを初期化中です。"_s;
}

QString connectLine(const QString& stamp) {
    return logPrefix(stamp) + u"28800 bps で接続が確立しました。"_s;
}

QString cutLine(const QString& stamp) {
    return logPrefix(stamp) + u"ﾓﾃﾞﾑ 切断中です。"_s;
}

QString noiseLine(const QString& stamp) {
    return logPrefix(stamp) + u"応答 : OK"_s;
}

QList<QByteArray> encodedLines(const QStringList& lines) {
    QList<QByteArray> out;
    for (const QString& l : lines)
        out.append(encodeCp932(l));
    return out;
}

bool writeLines(const QString& path, const QList<QByteArray>& lines) {
    QByteArray bytes;
    for (const QByteArray& l : lines)
        bytes += l + "\r\n";
    return writeBytes(path, bytes);
}

bool writeTextLines(const QString& path, const QStringList& lines) {
    return writeLines(path, encodedLines(lines));
}

QStringList fileLines(const QString& path) {
    QByteArray bytes = readBytes(path);
    QStringList out;
    if (bytes.isEmpty())
        return out;
    // The last LF is dropped first, or the split would add an empty line: "a\r\nb\r\n" gives "a"
    // and "b", not a third entry.
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    for (QByteArray l : bytes.split('\n')) {
        if (l.endsWith('\r'))
            l.chop(1);
        out.append(decodeCp932(l));
    }
    return out;
}

QString recordText(const ConnRecord& record) {
    return record.connectStamp + u'|' + record.disconnectStamp + u'|' + record.number;
}

QStringList recordTexts(const QList<ConnRecord>& records) {
    QStringList out;
    for (const ConnRecord& r : records)
        out.append(recordText(r));
    return out;
}

QString numberField(const QString& number) {
    return number.leftJustified(30, u' ', true);
}

QString historyText(const QString& number, const QString& date, const QString& from, const QString& to) {
    // The 61 characters are 30 + 10 + 4 + 8 + 1 + 8; the space between the brackets is a
    // full-width one and counts as one character.
    return numberField(number) + date + u"(　) "_s + from + u'～' + to;
}

QStringList connectionsLog(int count, const QString& number) {
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        // Connection 1500 falls on day 2, minute 60, so its stamp starts "01-02-1998 01:00:". The
        // month is fixed, so `count` must not exceed 44640 (31 days) for the dates to stay real.
        const int day = 1 + i / 1440;
        const int minute = i % 1440;
        const QString stamp = u"01-%1-1998 %2:%3:"_s.arg(day, 2, 10, QChar(u'0'))
                                  .arg(minute / 60, 2, 10, QChar(u'0'))
                                  .arg(minute % 60, 2, 10, QChar(u'0'));
        // Dialled at second 00, connected at 10 and cut at 50, so connections never overlap within
        // their minutes.
        lines << dialLine(stamp + u"00"_s, u"DT"_s + number + u"<cr>"_s) << connectLine(stamp + u"10"_s)
              << cutLine(stamp + u"50"_s);
    }
    return lines;
}

QString connectionHistoryLine(int i, const QString& number) {
    // Must stay the same arithmetic as in connectionsLog; the history line runs from the connect
    // time to the cut, not from the dialling.
    const int day = 1 + i / 1440;
    const int minute = i % 1440;
    const QString hhmm = u"%1:%2:"_s.arg(minute / 60, 2, 10, QChar(u'0')).arg(minute % 60, 2, 10, QChar(u'0'));
    return historyText(number, u"1998.01.%1"_s.arg(day, 2, 10, QChar(u'0')), hhmm + u"10"_s, hhmm + u"50"_s);
}

QStringList connectionHistoryLines(int from, int to, const QString& number) {
    QStringList lines;
    for (int i = from; i < to; ++i)
        lines.append(connectionHistoryLine(i, number));
    return lines;
}

QString lineOfNumber(const QString& number) {
    return historyText(number, u"1997.04.05"_s, u"10:00:00"_s, u"10:30:00"_s);
}

void loadHistory(State& st, const QStringList& lines) {
    st.msnlines = lines;
    // The count is 16 bits wide, so it matches the list only up to 32767 lines.
    st.msncount = static_cast<qint16>(lines.size());
}
