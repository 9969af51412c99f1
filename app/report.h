#pragma once
// `dozu32 --report`: the start and the first activation of the main window
// without any window, with the result printed in one of the report's forms.

#include "app/commandline.h"
#include "core/services.h"
#include "core/state.h"

#include <QDate>
#include <QJsonObject>
#include <QString>
#include <QStringList>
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

// The layout of the --json object and of the --json --follow lines, as
// "jsonversion": raised whenever a key is removed or changes its meaning
// (new keys leave it as it is).
inline constexpr int kJsonVersion = 1;

// Runs the report and writes it to `out`; returns the exit status (for
// --alert 1 when the period is over the allowance, kBusyStatus when the files
// were kept by another copy, kFailedStatus after a failure, otherwise 0).
int runReport(const ReportOptions& options, QString& out);

// Width of a text in terminal columns: wide Japanese characters take two.
int displayWidth(QStringView text);

// The pieces of the report forms, for the follow forms that print them again
// after each change: the --json object and the --oneline line (without its
// line end) of a state the refresh cycle has filled, with `messages` and
// `notes` as the run collected them.
QJsonObject reportObject(const State& st, const QStringList& messages, const QStringList& notes, const QDate& today);
QString reportLine(const State& st, const QDate& today);

// What the windows would not say about the modem log path: set but missing,
// in a folder that does not exist, or a folder, or a log taken aside that
// waits. Looked at before the file steps, which archive the log and delete it.
QStringList modemLogNotes(Services& sv, const QString& path);

// A note or a failure: one line on standard error, named as the program's.
void sayOnStderr(const QString& line);
