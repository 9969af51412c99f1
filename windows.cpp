// The window start: Qt, the settings and version check, the splash and the
// first file steps (side by side), then the main window until it closes.
// Built into the windows' library; main.cpp loads it only for the windows.

#include "windows.h"

#include "app/startahead.h"
#include "app/startup.h"
#include "ui/access.h"
#include "ui/dialogs/icon.h"
#include "ui/dialogs/inmivo.h"
#include "ui/fonts.h"
#include "ui/main/jmain.h"
#include "ui/modalwindows.h"
#include "ui/qtservices.h"
#include "ui/translations.h"
#include "ui/twips.h"

#include <QApplication>
#include <QPointer>

#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// What Qt says while it opens the display. A display that is named but does
// not answer ends Qt with a fatal message and an abort; the program says so
// in one line instead, as it does when no display is named, and exits with 1.
// Anything else Qt said is passed on once the display is open.
QtMessageHandler qtHandler = nullptr;
QList<std::tuple<QtMsgType, QString, QString>> platformMessages;

void holdPlatformMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        platformMessages.append({type, QString::fromUtf8(context.category), text});
        return;
    }
    QStringList named;
    for (const char* variable : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"}) {
        if (!qEnvironmentVariableIsEmpty(variable))
            named.append(QString::fromLatin1(variable) + u'=' + qEnvironmentVariable(variable));
    }
    const QString line = u"dozu32: the display does not answer ("_s + named.join(u", "_s) +
                         u"); dozu32 --report prints the month without windows\n"_s;
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    // Inside Qt's half-built application object: nothing of it is run down.
    std::_Exit(1);
}

void passPlatformMessagesOn() {
    qInstallMessageHandler(qtHandler);
    for (const auto& [type, category, text] : std::exchange(platformMessages, {})) {
        const QByteArray name = category.toUtf8();
        const QMessageLogContext context(nullptr, 0, nullptr, name.isEmpty() ? nullptr : name.constData());
        qtHandler(type, context, text);
    }
}

} // namespace

extern "C" __attribute__((visibility("default"))) int dozu32_windows(int argc, char** argv) {
    static_assert(std::is_same_v<decltype(&dozu32_windows), WindowsStart>);
    qtHandler = qInstallMessageHandler(holdPlatformMessage);
    QApplication app(argc, argv);
    passPlatformMessagesOn();
    QApplication::setApplicationName(u"dozu32"_s);
    QApplication::setDesktopFileName(QStringLiteral(DOZU_DESKTOP_ID));
    QApplication::setWindowIcon(programIcon());
    installFontSubstitutions();
    installQtTranslations(app);
    installAccessibility();
    installFrameCentring(&app);
    keepModalWindowsUp(&app);

    State st;
    QtServices sv;
    // Shown without waiting; it closes itself once the event loop runs.
    QPointer<inmivo> splash;
    // The start waits its usual while, with the splash up, before it tells.
    LockWait startWait(kLockWait);
    // When the lock is free, the file steps run while the splash is painted
    // and the main window built, instead of before.
    StartAhead ahead;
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
        },
        &startWait, &ahead);
    if (splash)
        splash->release();

    jmain window(st, sv);
    window.continueLockWait(startWait);
    sv.setParentWindow(&window);
    window.show();
    // Before any event is handled: the first activation, which the show has
    // queued, reads what the steps left.
    ahead.finish();
    // Keys and clicks wait in the window system's queue until the splash is
    // gone: the main window lies under it until then.
    if (splash && !holdInputUnderSplash(*splash, window))
        return 0;
    return app.exec();
}
