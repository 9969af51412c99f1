#pragma once
// Appending to the modem log as root. The folder of the log may be changed by
// the users who dial (so the program, running as one of them, can take the
// log aside and delete it), so whatever stands at the log's path may have
// been put there by such a user: the writer never follows a symlink there and
// writes only to a regular file of one link.

#include <QByteArray>
#include <QString>

// The group of the users who may dial, which gets the folder the writer makes.
inline constexpr char kDialGroup[] = "dip";

// Appends `bytes` to the log at `path` in one write, opening it by name (so a
// log the program took aside is left alone and a new one is begun), creating
// it not world-writable when missing, and making its folder when that is
// missing. The data is on disk when this returns true; otherwise `error` says
// why (only a full disk can have let part of the event in).
bool appendToLog(const QString& path, const QByteArray& bytes, QString& error);
