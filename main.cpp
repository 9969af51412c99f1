// Dozu32 For msn: the entry. It reads the command line and either loads the
// windows (windows.cpp, in a library of their own) or runs the report, its
// follow forms, --help or --version without Qt's GUI libraries.

#include "app/follow.h"
#include "app/modules.h"
#include "app/report.h"
#include "core/programinfo.h"
#include "core/version.h"
#include "core/xdgfolders.h"
#include "windows.h"

#include <QCoreApplication>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

void print(FILE* stream, const QString& text) {
    std::fputs(text.toUtf8().constData(), stream);
}

// The windows' library is loaded here, and only here, so nothing else of the
// program maps Qt's GUI and widget libraries.
int runWindows(int argc, char** argv) {
    QString error;
    const auto start = reinterpret_cast<WindowsStart>(loadProgramModule(kWindowsLibrary, kWindowsStart, error));
    if (!start) {
        print(stderr, u"dozu32: cannot load the windows: "_s + error + u'\n');
        return 1;
    }
    return start(argc, argv);
}

// Qt ends a window program that finds no display with an abort; say instead,
// in one line, what works without one.
bool hasDisplay(const CommandLine& line) {
    return line.platformSet || line.displaySet || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Without a home folder the program's files would go to the file system's
// root; say so instead of trying.
bool hasHome() {
    if (!qEnvironmentVariableIsEmpty("HOME") ||
        (!qEnvironmentVariableIsEmpty("XDG_DATA_HOME") && !qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME")))
        return true;
    print(stderr, u"dozu32: HOME is not set (nor XDG_DATA_HOME and XDG_CONFIG_HOME): no folder to keep the "
                  "program's files in\n"_s);
    return false;
}

} // namespace

int main(int argc, char** argv) {
    // Before anything reads them: a relative XDG folder is no folder at all.
    ignoreRelativeXdgFolders();
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));

    const CommandLine line = parseCommandLine(args);
    switch (line.command) {
    case Command::Gui:
        if (!hasDisplay(line)) {
            print(stderr, u"dozu32: no display to open the windows on (DISPLAY and WAYLAND_DISPLAY are unset); "
                          "dozu32 --report prints the month without windows\n"_s);
            return 1;
        }
        if (!hasHome())
            return 1;
        return runWindows(argc, argv);
    case Command::Help: {
        QCoreApplication app(argc, argv);
        print(stdout, helpText());
        return 0;
    }
    case Command::Version:
        print(stdout, versionText(u"dozu32"_s));
        return 0;
    case Command::Usage:
        print(stderr, u"dozu32: "_s + line.error + u" (see dozu32 --help)\n"_s);
        return 2;
    case Command::Follow: {
        if (!hasHome())
            return 1;
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(u"dozu32"_s);
        return runFollow(line.options);
    }
    case Command::Report: {
        if (!hasHome())
            return 1;
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(u"dozu32"_s);
        QString out;
        const int status = runReport(line.options, out);
        print(stdout, out);
        // A report that never reached its reader (a full disk, a closed pipe)
        // must not pass for one that did.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            print(stderr, u"dozu32: the report could not be written to standard output\n"_s);
            return kOutputStatus;
        }
        return status;
    }
    }
    return 0;
}
