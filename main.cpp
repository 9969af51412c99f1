// Dozu32 For msn: the start sequence. Settings and version check, the splash,
// the first file steps, then the main window until it closes. With --report the
// same start and one refresh run without any window.

#include "app/report.h"
#include "app/startup.h"
#include "core/version.h"
#include "ui/dialogs/icon.h"
#include "ui/dialogs/inmivo.h"
#include "ui/fonts.h"
#include "ui/main/jmain.h"
#include "ui/qtservices.h"
#include "ui/translations.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>

namespace {

void print(FILE* stream, const QString& text) {
    std::fputs(text.toUtf8().constData(), stream);
}

int runWindows(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"dozu32"_qs);
    QApplication::setDesktopFileName(QStringLiteral(DOZU_DESKTOP_ID));
    QApplication::setWindowIcon(programIcon());
    installFontSubstitutions();
    installQtTranslations(app);

    State st;
    QtServices sv;
    startsequence(st, sv, [] {
        // Shown without waiting; it closes itself once the event loop runs.
        auto* splash = new inmivo;
        // Closing the main window ends the program even while this is still up.
        splash->setAttribute(Qt::WA_QuitOnClose, false);
        splash->show();
        QApplication::processEvents();
    });

    jmain window(st, sv);
    sv.setParentWindow(&window);
    window.show();
    return app.exec();
}

// Qt ends a window program that finds no display with an abort; say instead,
// in one line, what works without one.
bool hasDisplay(const CommandLine& line) {
    return line.platformSet || line.displaySet || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));

    const CommandLine line = parseCommandLine(args);
    switch (line.command) {
    case Command::Gui:
        if (!hasDisplay(line)) {
            print(stderr, u"dozu32: no display to open the windows on (DISPLAY and WAYLAND_DISPLAY are unset); "
                          "dozu32 --report prints the month without windows\n"_qs);
            return 1;
        }
        return runWindows(argc, argv);
    case Command::Help: {
        QCoreApplication app(argc, argv);
        print(stdout, helpText());
        return 0;
    }
    case Command::Version:
        print(stdout, QString::fromUtf16(kProgramTitle) + u' ' + QString::fromUtf16(kVersion) + u'\n');
        return 0;
    case Command::Usage:
        print(stderr, u"dozu32: "_qs + line.error + u" (see dozu32 --help)\n"_qs);
        return 2;
    case Command::Report: {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(u"dozu32"_qs);
        QString out;
        const int status = runReport(line.options, out);
        print(stdout, out);
        return status;
    }
    }
    return 0;
}
