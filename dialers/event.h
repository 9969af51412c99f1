#pragma once
// The lines of one modem event, in the modem log's layout, stamped with the
// local time.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

enum class ModemEvent {
    Dial,    // the modem's initialisation, then the dial command
    Connect, // the connection is established
    Cut,     // the connection is being cut
};

// The lines without their ends. `number` is the dial string of a dial (empty
// writes a dial command without a number, which the scan takes as none);
// `bps` the speed of a connection, or empty.
QStringList eventLines(const QDateTime& at, ModemEvent event, const QString& number = {}, const QString& bps = {});

// The stamp that begins each line, with hundredths: "04-15-1997 21:03:12.45",
// in the time zone or offset `at` carries.
QString eventStamp(const QDateTime& at);

// The lines as they go into the log: CP932, each ended by CR LF.
QByteArray eventBytes(const QStringList& lines);

// The speed of a connection: 1 to 9 decimal digits.
bool isSpeed(const QString& bps);
