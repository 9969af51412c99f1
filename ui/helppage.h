#pragma once
// The program's help is an HTML page, installed with the program under
// share/dozu32/help. A help file in the program directory comes first; without
// one, the installed page is the help.

#include <QString>
#include <QStringList>

inline constexpr char16_t kHelpPageName[] = u"za32daz.html";

// Where the installed page may lie, first choice first: the desktop's data
// folders ($XDG_DATA_HOME, $XDG_DATA_DIRS), then beside the program for an
// installation under another prefix and for the build tree.
QStringList helpPageDirs();

// The first of the folders that holds the page, the page's path in it; empty
// when none does.
QString findHelpPage(const QStringList& dirs);
