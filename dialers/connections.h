#pragma once
// A connection written whole: `up` keeps its start in a state file, `down`
// appends its dial, connect and cut lines to the log in one write, the cut
// stamped as the start plus the time elapsed on CLOCK_BOOTTIME. A connection
// whose down never came (a reboot, a killed pppd) is written out at the next
// up, with the best end the system knows, and said.

#include "core/modemlogconfig.h"

#include <QString>
#include <QStringList>

struct LinkUp {
    QString interface;
    QString number; // the dial string, empty for none
    QString bps;    // digits, or empty
};

struct Outcome {
    bool ok = true;
    QStringList said; // what the caller passes on: to standard error, and through the hooks to the system log
};

// `log` is the log to append to, `config` gives the state and kept folders.
Outcome connectionUp(const ModemlogConfig& config, const QString& log, const LinkUp& link);

// A down without an open connection of the interface writes nothing and
// says so; it is no failure.
Outcome connectionDown(const ModemlogConfig& config, const QString& log, const QString& interface);
