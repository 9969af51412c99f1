#pragma once
// What root may write to: folders and files that nobody but root (or the user
// running the writer, when that is not root) can change. The writer runs as
// root from the hooks, so a folder another user may write, anywhere on the
// way from / to a file, would let that user lead root's writes elsewhere.

#include "core/uniquefd.h"

#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

QString systemError(int err);

// What to do when the folder itself is missing or was made by an earlier
// version.
struct FolderMaking {
    bool make = false;   // make it when missing (its folder must be there)
    mode_t mode = 0755;  // the rights it is made with, whatever the umask
    bool narrow = false; // an earlier version's root:dip 2775 folder becomes root:root `mode`
    QString what;        // "the log's folder", for the messages
};

// Opens the folder at the absolute `path`, walking from / one name at a time
// without following a symlink that is not root's: every folder on the way is
// root's (or the running user's) and may be written by nobody else, unless it
// is sticky (as /tmp is), where only an entry's owner may replace it. The
// folder itself may not be written by others even when sticky. Returns an
// invalid descriptor and says why in `error` otherwise; `missing`, when given, tells
// a folder that is not there (and not to be made) from one not trusted.
UniqueFd openTrustedFolder(const QString& path, const FolderMaking& making, QString& error, bool* missing = nullptr);

// The checks on a file opened in a trusted folder, made on the open file so a
// name changed after the open cannot fool them: a regular file of one link,
// the owner's, written by nobody else. `name` is for the message.
bool isTrustedFile(int fd, const QString& name, QString& error);

// Opens the file at the absolute `path` for reading when it and its folders
// are trusted; an invalid descriptor when it is missing (`error` empty) or is not
// trusted (`error` says why).
UniqueFd openTrustedFileForReading(const QString& path, QString& error);
