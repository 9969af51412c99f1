#pragma once
// Reading the modem log: the step that chooses what to read and scans it.

#include "core/files.h"
#include "core/services.h"
#include "core/state.h"
#include "history/scanlog.h"

// Empties connlog, takes the modem log at modempath aside (or first finishes
// one an earlier run took aside) and scans what of it was not read before,
// into connlog and modemwork.
void readmodemlog(State& st, Services& sv);

// Whether the stretch goes on after a scan that filled connlog, and the
// batch is through the history and the archive: the modem log's steps then
// run again at once, from where the record now says.
bool readsOn(const State& st);
