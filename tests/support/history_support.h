#pragma once
// Builders for modem log and history lines, shared by the history tests.

#include "core/state.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// "MM-DD-YYYY HH:MM:SS" followed by characters 20-25 of a modem log line.
QString logPrefix(const QString& stamp);

QString dialLine(const QString& stamp, const QString& command); // command after "AT", e.g. "DT0123<cr>"
QString initLine(const QString& stamp);
QString connectLine(const QString& stamp);
QString cutLine(const QString& stamp);
QString noiseLine(const QString& stamp);

QList<QByteArray> encodedLines(const QStringList& lines);

// Writes the lines, each followed by CR LF, replacing the file.
bool writeLines(const QString& path, const QList<QByteArray>& lines);
bool writeTextLines(const QString& path, const QStringList& lines);

// The file's lines decoded (CR LF or LF ends); empty when it cannot be read.
QStringList fileLines(const QString& path);

// A record as "connect|disconnect|number", for compact comparisons.
QString recordText(const ConnRecord& record);
QStringList recordTexts(const QList<ConnRecord>& records);

// The number field as it stands in a history line: padded with spaces to 30
// characters, a longer number cut to its first 30.
QString numberField(const QString& number);

// A 61-character history line: the number field, the date "YYYY.MM.DD", "(　) ",
// the connect time, "～" and the disconnect time.
QString historyText(const QString& number, const QString& date, const QString& from, const QString& to);

// A modem log with `count` complete dialled connections, one a minute from
// 01-01-1998 00:00:00 on (days advance every 1440 connections).
QStringList connectionsLog(int count, const QString& number);

// The history line of connection `i` of connectionsLog.
QString connectionHistoryLine(int i, const QString& number);

// The history lines of connections `from` to `to` - 1 of connectionsLog.
QStringList connectionHistoryLines(int from, int to, const QString& number);

// A history line of the number, on one fixed date and time.
QString lineOfNumber(const QString& number);

// The history in memory, as loadmsnlog leaves it.
void loadHistory(State& st, const QStringList& lines);
