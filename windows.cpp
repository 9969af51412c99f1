// The window start: Qt, the settings and version check, the splash, the first
// file steps, then the main window until it closes. Built into the windows'
// library; main.cpp loads it only for the windows.

#include "windows.h"

#include "app/startup.h"
#include "ui/dialogs/icon.h"
#include "ui/dialogs/inmivo.h"
#include "ui/fonts.h"
#include "ui/main/jmain.h"
#include "ui/modalwindows.h"
#include "ui/qtservices.h"
#include "ui/translations.h"

#include <QApplication>
#include <QPointer>

extern "C" __attribute__((visibility("default"))) int dozu32_windows(int argc, char** argv) {
    static_assert(std::is_same_v<decltype(&dozu32_windows), WindowsStart>);
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"dozu32"_qs);
    QApplication::setDesktopFileName(QStringLiteral(DOZU_DESKTOP_ID));
    QApplication::setWindowIcon(programIcon());
    installFontSubstitutions();
    installQtTranslations(app);
    keepModalWindowsUp(&app);

    State st;
    QtServices sv;
    // Shown without waiting; it closes itself once the event loop runs.
    QPointer<inmivo> splash;
    startsequence(
        st, sv,
        [&splash] {
            splash = new inmivo;
            // Closing the main window ends the program even while this is still up.
            splash->setAttribute(Qt::WA_QuitOnClose, false);
            splash->showPainted();
        },
        [&splash] {
            if (splash)
                splash->keepPainted();
        });
    if (splash)
        splash->release();

    jmain window(st, sv);
    sv.setParentWindow(&window);
    window.show();
    return app.exec();
}
