#pragma once
// Notes the hooks would otherwise give at every connection of a profile,
// said once a boot instead: a current NetworkManager mobile-broadband profile
// names no number (the modem dials its own), which is worth one line, not a
// line at every connection. The mark lies in the state folder, which the
// boot empties (/run); it holds the boot id it was said in, so a state folder
// that outlives a boot says it again too.

#include "core/modemlogconfig.h"

#include <QString>

// Whether the note about `key` (a keyfile's path) is still to be said in this
// boot; marks it said. Every time when no mark can be kept there.
bool firstTimeThisBoot(const ModemlogConfig& config, const QString& key);
