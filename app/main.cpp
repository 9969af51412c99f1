// Dozu32 For msn: the start sequence. Settings and version check, the splash,
// the first file steps, then the main window until it closes.

#include "app/startup.h"
#include "ui/fonts.h"
#include "ui/main/jmain.h"
#include "ui/qtservices.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"dozu32"_qs);
    QApplication::setApplicationDisplayName(QString());
    installFontSubstitutions();

    State st;
    QtServices sv;
    startsequence(st, sv);

    jmain window(st, sv);
    sv.setParentWindow(&window);
    window.show();
    return app.exec();
}
