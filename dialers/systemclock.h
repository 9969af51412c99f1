#pragma once
// When an earlier boot ended, as the journal says. The boot clock and the
// boot id have their home in core/connectionstate.h, shared with the live
// view.

#include <QString>
#include <QtGlobal>

#include <optional>

// The wall-clock time (milliseconds since the epoch) of the last entry the
// journal keeps of the boot `bootId`; nothing when there is no journal of it.
std::optional<qint64> lastJournalEntryMs(const QString& bootId);
