#pragma once
// The archive of every modem log read, "modemlog.bak", and the rebuild from it.

#include "core/services.h"
#include "core/state.h"

void backupmodemlog(State& st, Services& sv);
void readbaklog(State& st, Services& sv);
