#pragma once
// The XDG base directory variables name absolute paths; a relative one is
// invalid, and freedesktop.org's base directory rules say to ignore it. Qt
// would take it relative to the working folder, so that the settings and the
// whole history landed wherever the program happened to be started.

#include <QByteArray>

// The value to keep of the variable `name` (XDG_CONFIG_HOME, XDG_DATA_DIRS,
// ...): a single folder when absolute, else nothing; of a list (the *_DIRS
// variables) its absolute entries, in their order.
QByteArray absoluteXdgValue(const char* name, const QByteArray& value);

// Takes every relative XDG folder out of the environment, so that Qt, the
// windows' library and the programs started from here all use the defaults.
// Called first in main, before any thread is started.
void ignoreRelativeXdgFolders();
