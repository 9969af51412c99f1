// Writes the program's icon as a PNG file, for the desktop's icon theme.
// Usage: writeicon FILE.png

#include "ui/dialogs/icon.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: writeicon FILE.png\n", stderr);
        return 2;
    }
    return programIconImage().save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
