#pragma once
// Reading the modem log: the scanning machine and the step that runs it.

#include "app/services.h"
#include "app/state.h"

struct ScanResult {
    QList<ConnRecord> records; // at most kConnlogCapacity
    bool completed = false;    // read to the end of the file
};

// One forward pass over the file at `path`.
ScanResult scanlog(const QString& path);

// Empties connlog, then scans the modem log at modempath into it.
void readmodemlog(State& st, Services& sv);
