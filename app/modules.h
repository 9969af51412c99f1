#pragma once
// The program's own libraries that are loaded only by the forms that use
// them (the windows, the desktop warnings), so that the other forms never map
// the Qt libraries behind them. They lie in lib/dozu32 relative to the
// program's folder when installed, and beside the program in the build tree.

#include <QString>

// Loads `fileName` from the program's places and gives the address of its
// `symbol`, or nullptr with `error` saying why. A library once loaded stays:
// Qt's objects made by its code may live until the exit.
void* loadProgramModule(const char* fileName, const char* symbol, QString& error);
