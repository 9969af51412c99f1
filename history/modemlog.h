#pragma once
// Reading the modem log: the scanning machine and the step that runs it.

#include "core/files.h"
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

struct RangeScan {
    QList<ConnRecord> records; // at most kConnlogCapacity
    bool completed = false;    // [from, end) was read whole: to the range's end, or to the cap
    bool full = false;         // stopped after a 999th cut: the range may go on after `end`
    qint64 end = 0;            // the offset after the last line read
    OpenConnection open;       // established and not yet cut at `end`
};

// Scans a part of the file, taking up the connection `carried` left open
// where the scan before stopped. A scan stops right after its 999th cut, so
// that a scan from `end` with `open` finds the connections after it.
RangeScan scanRange(const QString& path, const files::LineRange& range, const OpenConnection& carried);

// Empties connlog, takes the modem log at modempath aside (or first finishes
// one an earlier run took aside) and scans what of it was not read before,
// into connlog and modemwork.
void readmodemlog(State& st, Services& sv);

// Whether the stretch goes on after a scan that filled connlog, and the
// batch is through the history and the archive: the modem log's steps then
// run again at once, from where the record now says.
bool readsOn(const State& st);
