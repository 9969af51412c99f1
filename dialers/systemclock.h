#pragma once
// What the system says about time and boots: the clock that neither NTP nor
// a zone change moves, the boot a connection began in, and when an earlier
// boot ended.

#include <QString>
#include <QtGlobal>

#include <optional>

// CLOCK_BOOTTIME in nanoseconds: it runs on through a suspend (a suspended
// modem link is still billed) and is never stepped.
qint64 boottimeNs();

// The kernel's id of this boot, empty when it cannot be read.
QString currentBootId();

// The wall-clock time (milliseconds since the epoch) of the last entry the
// journal keeps of the boot `bootId`; nothing when there is no journal of it.
std::optional<qint64> lastJournalEntryMs(const QString& bootId);
