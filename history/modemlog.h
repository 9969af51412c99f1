#pragma once
// Reading the modem log: the scanning machine and the step that runs it.

#include "core/services.h"
#include "core/state.h"

struct ScanResult {
    QList<ConnRecord> records; // at most kConnlogCapacity
    bool completed = false;    // read to the end of the file
};

// One forward pass over the file at `path`, one line in memory at a time.
// `completed` is false when the file could not be read to its end or when a
// 1000th connection was cut.
ScanResult scanlog(const QString& path);

// Empties connlog, then scans the modem log at modempath into it.
void readmodemlog(State& st, Services& sv);
