// Writes the program's icon for the desktop's hicolor icon theme: one PNG file
// at each size, DIR/<size>x<size>/apps/NAME.png, drawn by the code that draws
// the window icon.
// Usage: writeicon DIR NAME

#include "ui/dialogs/icon.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: writeicon DIR NAME\n", stderr);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (int size : kProgramIconSizes) {
        const QString apps = u"%1x%1/apps"_s.arg(size);
        const QString file = dir.filePath(apps + u'/' + name + u".png"_s);
        if (!dir.mkpath(apps) || !programIconImage(size).save(file, "PNG")) {
            std::fprintf(stderr, "writeicon: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
