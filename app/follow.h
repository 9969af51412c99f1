#pragma once
// `dozu32 --oneline --follow`, `--json --follow` and `--follow --notify`: the
// report's line printed again whenever it changes, for a status bar, and the
// desktop warnings before the allowance runs out, for a session without the
// window. It runs until SIGTERM, SIGINT or SIGHUP, or until its reader goes
// away; it wakes only on the file system's change notices, and once a second
// while a connection to a chosen number is open.

#include "app/commandline.h"
#include "app/liveconnection.h"
#include "billing/live.h"

#include <QJsonObject>

// Needs a QCoreApplication. Returns the exit status: 0 once ended, the
// report's kBusyStatus when the start found the files kept by another copy,
// kOutputStatus when standard output failed for another reason than a
// reader gone.
int runFollow(const ReportOptions& options);

// The "live" object of a `--json --follow` line: the open connection, and
// the figures of the period on display with it counted, only when it lies in
// that period; outside it they are null, and only its running time is given.
QJsonObject liveJson(const RunningConnection& c, const LiveView& view);
