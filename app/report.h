#pragma once
// `dozu32 --report`: the start and the first activation of the main window
// without any window, with the result printed in one of the report's forms.

#include "app/commandline.h"

#include <QString>
#include <QStringView>

// The exit status when another running copy kept the files for the whole wait:
// nothing was read or changed, and nothing is printed but one line on
// standard error.
inline constexpr int kBusyStatus = 3;

// The exit status when a file step failed or showed its failure message (a
// history or an archive that could not be written, a state file or the
// settings that could not be read): what is printed may miss connections.
inline constexpr int kFailedStatus = 4;

// The exit status when the report could not be written to standard output.
inline constexpr int kOutputStatus = 5;

// Runs the report and writes it to `out`; returns the exit status (for
// --alert 1 when the period is over the allowance, kBusyStatus when the files
// were kept by another copy, kFailedStatus after a failure, otherwise 0).
int runReport(const ReportOptions& options, QString& out);

// Width of a text in terminal columns: wide Japanese characters take two.
int displayWidth(QStringView text);
