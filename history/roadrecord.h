#pragma once
// The one record of the modem log's road, "modemlog.pos" in the program
// directory, replaced atomically at every change.
//
// The road of a log, and what the record says on each stretch of it:
//   1. waiting: the driver writes the log; no record of it (the record may
//      still carry the connection left open at the end of the log before).
//   2. taken: before the log is renamed aside to "<log>.dozu32-reading", the
//      record names the taken name and the log's identity (device, inode),
//      nothing read yet. A kill right after the rename leaves a record that
//      still finds the log, whatever the "modem" setting says by then. Where
//      the folder refuses the rename, the log is read where it is.
//   3. appended: the history holds the connections of [read, appended) but
//      the archive could not take those lines; the record counts them, so
//      that the next scan of the same bytes appends them once.
//   4. archived: [0, read) is in the archive and its connections in the
//      history; `open` is what the scan carries over from `read`. The log is
//      then removed, unless a writer still holds it, it grew, or its folder
//      refuses (a log that can never go is said once: `told`).
//   5. gone: the record still names the removed log; its `open` is carried
//      into the next log, and the next log's stretch 2 replaces it.
// A log that is not the user's alone is never taken aside nor removed: it is
// read where it lies, and its record names the log itself at stretch 4.
// A record speaks of its file by identity and by a digest of a bounded
// sample of what was read ([0, digested()), files::sampleDigestOf), never by
// path alone: a file that is not the one read, or whose read part changed,
// is read from its start. The check costs the same however long the log.

#include "core/files.h"
#include "core/services.h"
#include "core/state.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Where a modem log is taken aside to be read: beside it, so that the rename
// stays on its file system and is atomic.
QString takenPath(const QString& logpath);

// Whether the path has the name a log taken aside gets.
bool isTakenName(const QString& path);

// The stretches of the road a record is written for, each built by
// recordFor from the work of a refresh:
//   Taken     before the log is renamed aside: its taken name and identity,
//             nothing read yet, the connection carried in.
//   Appended  [at.read, to) is in the history but the archive could not
//             take those lines (or the scan stopped after finding some).
//   Archived  [0, to) is archived and its connections in the history; the
//             connection open at `to` is carried on.
//   Begun     before a log read in place is first read: it is read from
//             at.read (its horizon) on, the archive's size as it is now.
enum class Stretch { Taken, Appended, Archived, Begun };

// The record for the stretch. `archiveSize` is the archive's size once the
// log's lines are in it (Archived only).
RoadRecord recordFor(const ModemlogWork& work, Stretch stretch, qint64 archiveSize = 0);

enum class RoadRead {
    Absent,    // no record: nothing taken aside, nothing carried
    Read,      // the record
    Malformed, // not as the program writes it (a hand edit)
    Failed,    // there, but it could not be read: the road stops until it can
};

// Reads the record from the program directory.
RoadRead readRoadRecord(Services& sv, RoadRecord& record);

// The record's text and its reading back, for the record file and its tests.
QList<QByteArray> roadRecordLines(const RoadRecord& record);
bool parseRoadRecord(const QList<QByteArray>& lines, RoadRecord& record);

// Writes the record atomically.
bool writeRoadRecord(Services& sv, const RoadRecord& record);

// Writes the record for a file step: a record that cannot be written, or
// whose digest could not be taken, is noted as the step's failure.
bool saveRoadRecord(State& st, Services& sv, const RoadRecord& record);

// The messages of the road.
QString roadUnreadableMessage(const QString& file);
QString roadMalformedMessage(const QString& file);
QString roadForeignMessage(const QString& path);
QString logNeverRemovedMessage(const QString& path);
