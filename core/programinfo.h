#pragma once
// What --version and --help of every program of the package say besides
// their own options, as the GNU coding standards lay them out.

#include <QString>

// "dozu32 (Dozu32 For msn) 4.2", then the copyright and the licence.
QString versionText(const QString& program);

// Where to report problems and the home page, for the end of --help.
QString bugReportText();
