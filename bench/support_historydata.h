#pragma once
// Generated data for the history benchmark: a history with repeated lines, a
// large modem log of mostly noise, and another program's history on the same dates.

#include <QByteArray>
#include <QList>

#include <QString>

namespace historybench {

// A history line in CP932: the number padded to its field, the date
// "YYYY.MM.DD" and the two times given as seconds after midnight.
QByteArray historyLineBytes(const QString& number, const QString& date, int from, int to);

// `lines` history lines over about a year, a quarter of them repeats of earlier ones.
QList<QByteArray> historyWithRepeats(int lines);

// Another program's lines on the dates of `history`, one for each of `lines`,
// each 61 characters in a history line's layout; about one in ten has its
// midpoint inside a history connection.
QList<QByteArray> otherOnSameDates(const QList<QByteArray>& history, int lines);

// A modem log of about `bytes` bytes: noise lines (responses, status lines and
// modem commands that are no dial) with `connections` dialled connections
// spread evenly through it, from the first of `month` (1 to 12) of `year`.
QList<QByteArray> modemLog(qint64 bytes, int connections, int year = 1997, int month = 1);

} // namespace historybench
