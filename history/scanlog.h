#pragma once
// The scanning machine of a modem log: one forward pass over its lines, one
// line in memory at a time, that finds every connection established and cut.

#include "core/files.h"
#include "core/state.h"

#include <QList>
#include <QString>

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
