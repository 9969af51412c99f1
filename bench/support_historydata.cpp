/*
 * Builds synthetic CP932 lines that come out the same on every run: a connection history and a
 * second program's file from generators with fixed seeds, and a modem log from arithmetic alone.
 * They share a calendar of twelve 28-day months, so day numbers from 0 up give dates that exist,
 * and one routine that turns seconds into clock text. The second program's lines are derived from
 * a finished history, whose date and start time are read back by character position, so the two
 * layouts must change together.
 */
#include "support_historydata.h"

#include "core/codec.h"
#include "core/historyline.h"
#include "core/text.h"

#include <QRandomGenerator>
#include <QString>

using namespace Qt::Literals::StringLiterals;

namespace historybench {

namespace {

QString clock(int seconds) {
    // An end time may run past midnight: 86399 + 7200 = 93599 becomes 7199, written 01:59:59.
    seconds %= 86400;
    return padNumber(seconds / 3600, 2) + u':' + padNumber(seconds / 60 % 60, 2) + u':' + padNumber(seconds % 60, 2);
}

// Day i of 1997 as "YYYY.MM.DD" and as the modem log's "MM-DD-YYYY".
QString historyDate(int day) {
    return u"1997."_s + padNumber(1 + day / 28 % 12, 2) + u'.' + padNumber(1 + day % 28, 2);
}
// Day 112, the first of the fifth 28-day month, gives 05-01; day 336 wraps to 01-01 without
// advancing the year.
QString logDate(int day, int year = 1997) {
    return padNumber(1 + day / 28 % 12, 2) + u'-' + padNumber(1 + day % 28, 2) + u'-' + QString::number(year);
}

} // namespace

QByteArray historyLineBytes(const QString& number, const QString& date, int from, int to) {
    // Padding does not shorten, so a number longer than its field would push the date and times
    // out of their columns.
    QString line = number.leftJustified(kNumberField.length, u' ') + date;
    line += kDateTimeSeparator;
    line += clock(from);
    line += kTimeSeparator;
    line += clock(to);
    return encodeCp932(line);
}

QList<QByteArray> historyWithRepeats(int lines) {
    QRandomGenerator random(42);
    QList<QByteArray> out;
    out.reserve(lines);
    for (int i = 0; i < lines; ++i) {
        // The first line has nothing to repeat. The line drawn may itself be a repeat, so one line
        // can occur many times.
        if (i > 0 && random.bounded(4) == 0) {
            out.append(out[random.bounded(i)]);
            continue;
        }
        // 336 is 12 * 28, so the draw covers the calendar once without wrapping.
        const int day = int(random.bounded(336));
        const int from = int(random.bounded(86400));
        const int to = from + 1 + int(random.bounded(7200));
        const QString number = random.bounded(2) ? u"0570012345"_s : u"0312345678"_s;
        out.append(historyLineBytes(number, historyDate(day), from, to));
    }
    return out;
}

QList<QByteArray> otherOnSameDates(const QList<QByteArray>& history, int lines) {
    QRandomGenerator random(7);
    QList<QByteArray> out;
    out.reserve(lines);
    for (int i = 0; i < lines; ++i) {
        // Needs a history with at least one line to draw from, unless `lines` is 0.
        const QString line = decodeCp932(history[random.bounded(history.size())]);
        // The date fills columns 30 to 39, a separator of four the next ones, and the start time
        // begins at 44.
        const QString date = line.mid(30, 10);
        // Inside the history connection now and then, elsewhere on its date otherwise.
        const int base = int(line.mid(44, 2).toInt() * 3600 + line.mid(47, 2).toInt() * 60 + line.mid(50, 2).toInt());
        // A start of 10:20:30 gives 10:20:30 to 10:20:32, with its midpoint one second into the
        // connection.
        const int from = random.bounded(10) == 0 ? base : int(random.bounded(86400));
        // In the layout the file is expected in, a history line's: the day
        // totals read its fields from the start, as they would a user's.
        out.append(encodeCp932(u"ﾃﾚﾎｰﾀﾞｲ 0570012345"_s.leftJustified(kNumberField.length) + date + u"(木) "_s +
                               clock(from) + u"～"_s + clock(from + 2)));
    }
    return out;
}

QList<QByteArray> modemLog(qint64 bytes, int connections, int year, int month) {
    const QStringList noise{
        u".12 - 応答 : OK"_s,
        u".13 - 受信 : AT&FE0V1&C1&D2 S0=0 W2<cr>"_s,
        u".15 - ﾎﾟｰﾄ COM2 を開いています。"_s,
        u".20 - 受信 : ATS7=60S30=0L0M1\\N3%C1&K3B0N1X4<cr>"_s,
        u".21 - ｼﾘｱﾙ ﾎﾟｰﾄの速度を 115200 に設定しています。"_s,
        u".30 - ﾌﾛｰ制御をﾊｰﾄﾞｳｪｱに設定しています。"_s,
        u".31 - ﾓﾃﾞﾑのｺﾏﾝﾄﾞ ﾓｰﾄﾞに戻りました。"_s,
        u".40 - 受信 : ATZ<cr>"_s,
        u".41 - ﾎﾟｰﾄ COM2 を閉じています。"_s,
        u".50 - 応答 : CONNECT 28800/ARQ/V34/LAPM/V42BIS"_s,
    };
    QList<QByteArray> noiseBytes;
    for (const QString& n : noise)
        noiseBytes.append(encodeCp932(n));
    // One dialled connection in the log's lines, at `second` of the log's time.
    const auto session = [year](int second) {
        const int day = second / 86400;
        const QString stamp = logDate(day, year) + u' ' + clock(second);
        return QList<QByteArray>{
            encodeCp932(stamp + u".00 - ﾓﾃﾞﾑを初期化中です。"_s),
            encodeCp932(stamp + u".01 - 受信 : ATDT0570012345<cr>"_s),
            encodeCp932(stamp + u".02 - 28800 bps で接続が確立しました。"_s),
            encodeCp932(logDate(day, year) + u' ' + clock(second + 600) + u".03 - ﾓﾃﾞﾑ 切断中です。"_s),
        };
    };
    // Lines of noise between two connections, from the lines' real sizes, so
    // that the connections spread evenly through the bytes asked for.
    const qint64 stampBytes = logDate(0).size() + 1 + clock(0).size();
    double noiseLineBytes = 0;
    for (const QByteArray& n : noiseBytes)
        noiseLineBytes += double(stampBytes + n.size() + 2);
    noiseLineBytes /= double(noiseBytes.size());
    qint64 sessionBytes = 0;
    for (const QByteArray& l : session(0))
        sessionBytes += l.size() + 2;
    // With no connections the divisor is 1, and the loop below writes noise alone.
    const double perConnection = double(bytes) / qMax(1, connections);
    // Rounded down, so connections come a little early rather than run out of bytes: 300000 bytes
    // for 999 leave about 300 each, a connection takes 202, and the room for 1.7 noise lines
    // becomes 1. What remains at the end is filled with noise.
    const auto gap = qint64(qMax(0.0, (perConnection - double(sessionBytes)) / noiseLineBytes));

    QList<QByteArray> out;
    qint64 size = 0;
    qint64 sinceConnection = 0;
    int made = 0;
    // The log's dates have months of 28 days.
    int second = (month - 1) * 28 * 86400;
    // The size is checked before each step, so the log may overshoot by one line or one whole
    // connection, and too small a size ends it before all connections are made.
    while (size < bytes) {
        if (made < connections && sinceConnection >= gap) {
            for (const QByteArray& l : session(second)) {
                out.append(l);
                size += l.size() + 2;
            }
            ++made;
            sinceConnection = 0;
            // The connection's last line is 600 seconds after its start; the next line follows a
            // second later.
            second += 601;
            continue;
        }
        const QString stamp = logDate(second / 86400, year) + u' ' + clock(second);
        out.append(stamp.toLatin1() + noiseBytes[out.size() % noiseBytes.size()]);
        size += out.last().size() + 2;
        ++sinceConnection;
        second += 1;
    }
    return out;
}

} // namespace historybench
