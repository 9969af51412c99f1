#pragma once
// Appending to the modem log as root. The log is the system's: its folder is
// root's and closed to everyone else, the log root's 0644. Whatever stands at
// the log's path is checked on the open file all the same: the writer never
// follows a symlink there and writes only to a regular file of one link.

#include <QByteArray>
#include <QString>

// Appends `bytes` to the log at `path` in one write, opening it by name,
// creating it 0644 when missing and making its folder root's 0755 when that
// is missing (a folder an earlier version gave the group dip is narrowed to
// that). The data is on disk when this returns true; otherwise `error` says
// why. A write cut short (a full disk) is cut back, so the log holds all of
// the bytes or none; a last line left without its end by a crash is ended
// first.
bool appendToLog(const QString& path, const QByteArray& bytes, QString& error);
