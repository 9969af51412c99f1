/*
 * Joins the shared title, version and home page constants with fixed wording into texts that end
 * in a line feed, so a caller can print them as they are.
 */
#include "core/programinfo.h"

#include "core/version.h"

using namespace Qt::Literals::StringLiterals;

// The version constant must hold no space, or a script taking the first line's last word gets only
// part of it.
QString versionText(const QString& program) {
    const QString title = QString::fromUtf16(kProgramTitle);
    // The first line for scripts: the version proper is its last word.
    return program + u" ("_s + title + u") "_s + QString::fromUtf16(kVersion) + u"\nCopyright (C) 2026 The "_s + title +
           u" developers\n"
           "License MIT: <https://opensource.org/licenses/MIT>\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n"_s;
}

QString bugReportText() {
    const QString home = QString::fromUtf16(kHomepage);
    // The issues path is appended directly, so a home page constant ending in a slash would give
    // two in a row.
    return u"Report bugs to: <"_s + home + u"/issues>\n"_s + QString::fromUtf16(kProgramTitle) + u" home page: <"_s +
           home + u">\n"_s;
}
