#pragma once
// The windows live in a library of their own, loaded only when the program
// opens windows: the report, --help and --version then never load Qt's GUI
// and widget libraries. The entry and the library meet at one C symbol.

// The file name of the windows' library, found by loadProgramModule (beside
// the program in the build tree, lib/dozu32 when installed).
inline constexpr char kWindowsLibrary[] = "libdozu32-windows.so";

// The name of the start function in it, of the type WindowsStart.
inline constexpr char kWindowsStart[] = "dozu32_windows";

// Runs the windows with the program's arguments (Qt takes its own options
// from them) and returns the exit status.
using WindowsStart = int (*)(int argc, char** argv);
