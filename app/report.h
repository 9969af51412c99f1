#pragma once
// `dozu32 --report`: the start and the first activation of the main window
// without any window, with the result printed as text or JSON.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

struct ReportOptions {
    bool json = false;
    std::optional<QDate> today;
    std::optional<QString> year;  // the year text of --month, as typed
    std::optional<QString> month; // the month text of --month, as typed
};

enum class Command { Gui, Report, Help, Version, Usage };

// Reads the command line (without the program name). On Usage, `error` says
// what is wrong in one line.
Command parseCommandLine(const QStringList& args, ReportOptions& options, QString& error);

QString usageText();

// Runs the report and writes it to `out`; returns the exit status.
int runReport(const ReportOptions& options, QString& out);

// Width of a text in terminal columns: wide Japanese characters take two.
int displayWidth(QStringView text);
