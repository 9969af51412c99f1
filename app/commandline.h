#pragma once
// The command line: the windows, or one of the report's forms without them,
// once or followed.
// Qt's own window options (-style, -platform, -geometry, ...) are known here
// only so that they pass through to Qt in window mode.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

enum class ReportFormat {
    Text,    // caption, day table, lists, both plans, estimate
    Json,    // one JSON object
    Oneline, // one line for a status bar or a cron mail
    Csv,     // one row per day of the period
    Alert,   // nothing unless over the allowance; the exit status says which
};

struct ReportOptions {
    ReportFormat format = ReportFormat::Text;
    std::optional<QDate> today;
    std::optional<QString> year;  // the year text of --month, as typed
    std::optional<QString> month; // the month text of --month, as typed
    bool follow = false;          // --follow: a new line at each change, until ended
    bool notify = false;          // --notify: the desktop warnings while following
};

enum class Command { Gui, Report, Follow, Help, Version, Usage };

struct CommandLine {
    Command command = Command::Gui;
    ReportOptions options;
    QString error;            // on Usage: what is wrong, in one line
    bool platformSet = false; // -platform given (window mode)
    bool displaySet = false;  // -display given (window mode)
};

// Reads the command line (without the program name).
CommandLine parseCommandLine(const QStringList& args);

// The generated --help text.
QString helpText();
