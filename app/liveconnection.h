#pragma once
// The connection that is open right now, as the live view sees it: from the
// dial-up hooks' state folder (one state file for each link that is up), or
// failing that from the connection the road's record carries at the end of
// a modem log. Its running time comes from CLOCK_BOOTTIME where the state
// file gives its start on that clock, which neither a clock step nor a zone
// change moves.

#include "core/services.h"
#include "core/state.h"
#include "core/text.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The clocks the live view reads; tests put fixed ones in their place.
class LiveClock {
public:
    virtual ~LiveClock() = default;
    virtual qint64 boottimeNs() const; // CLOCK_BOOTTIME, nanoseconds
    virtual QString bootId() const;    // the kernel's boot id
    virtual QDateTime now() const;     // the wall clock
};

struct RunningConnection {
    QString interface; // empty for a connection the record carries
    QString number;
    QDateTime started; // the wall-clock start, for what is said about it
    Fixed running = 0; // whole seconds so far
    bool operator==(const RunningConnection&) const = default;
};

// The open connection to `telno` or `telno2` (history number fields, padded
// to 30 characters), the longest-running one when there are several; nothing
// when none is open to a chosen number. A state file of an earlier boot, or
// of a down that could not write its lines, is no open connection: the hooks
// write it out at the next link-up. Only a state folder and state files
// nobody else may change count; each one passed over for that is named in
// `notes`.
std::optional<RunningConnection> runningConnection(const QString& stateFolder, const State& st, Services& sv,
                                                   const LiveClock& clock, QStringList* notes = nullptr);
