#pragma once
// What one reading of the modem log hands on to the next: the connection still
// open at its end and the number of a dial not yet connected ("modemlog.open"),
// and, while a log taken aside is not yet gone, how far it has been read,
// archived and carried over ("modemlog.pos").

#include "core/state.h"

#include <QString>

// Where a modem log is taken aside to be read: beside it, so that the rename
// stays on its file system and is atomic.
QString takenPath(const QString& modempath);

// "modemlog.open": the connect line (an empty line when no connection is
// open) and the dialled number not yet consumed, CP932, CR LF. Present only
// while one of them is carried over.
enum class CarryRead { Absent, Read, Unreadable };
CarryRead readOpenConnection(const QString& file, OpenConnection& open);
// Writes the file atomically, or removes it when nothing is carried over.
bool writeOpenConnection(const QString& file, const OpenConnection& open);

// "modemlog.pos": the log being read (its path as the file system spells it),
// the offset after the part already archived, the archive's size once that
// part was in it, and what the scan carries over from there.
struct Progress {
    QString path;
    qint64 offset = 0;
    qint64 archived = 0;
    OpenConnection open;
};
CarryRead readProgress(const QString& file, Progress& progress);
bool writeProgress(const QString& file, const Progress& progress);
