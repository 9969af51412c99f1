#pragma once
// The two files the program reads but does not own: the modem log, which it
// deletes once archived when it is the user's alone, and the other program's
// history, whose lines strike the history's. Neither may be one of the
// program's own files, by its path, through a symlink or as a hard link, and
// the modem log is never reached through a symlink another user could change:
// the steps pass a refused input over and the refresh cycle says so once.

#include "core/services.h"
#include "core/state.h"

#include <QString>
#include <QStringList>

// The message for input paths that name the program's own files, one a line.
QString ownFileMessage(const QStringList& paths);

// Whether `modempath` names a file of the program, the settings file or the
// other program's file at `phonepath`.
bool modemIsOwn(const QString& modempath, const QString& phonepath, Services& sv);

// Whether `phonepath` names a file of the program or the settings file.
bool phoneIsOwn(const QString& phonepath, Services& sv);

// The message for a symlink on the way to the modem log that another user
// could change, and so point at any file of the user's.
QString untrustedLinkMessage(const QString& link);

// The first symlink on the way from `modempath` to the modem log that may not
// be followed; empty when there is none.
QString untrustedModemLink(const QString& modempath);

// The modem log the steps work on: `modempath`, or empty when none is set or
// it is refused (a file of the program's, or behind a link that may not be
// followed).
QString modemInput(const State& st, Services& sv);

// The other program's file the steps read: `phonepath`, or empty when no other
// program is set (empty or "nothing") or the path is refused.
QString phoneInput(const State& st, Services& sv);

// The refresh cycle's first step: one message naming every refused input.
void inputchk(State& st, Services& sv);
