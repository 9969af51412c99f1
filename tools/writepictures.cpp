// Draws the pictures a window start would otherwise paint (the splash at pixel
// ratios 1 and 2, the icon at the sizes the windows carry) and writes each as a
// PNG file into the folder given, for the windows' resources. Part of every
// build, run on the offscreen platform with the fonts installed on the build
// machine; each splash records the family it was drawn in (the PNG's
// "family" text), so the windows draw it afresh where the fonts differ.
// Usage: writepictures FOLDER

#include "ui/dialogs/icon.h"
#include "ui/dialogs/icondrawing.h"
#include "ui/dialogs/splashdrawing.h"
#include "ui/dialogs/storedpictures.h"
#include "ui/fonts.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSaveFile>

#include <cstdio>

namespace {

bool writePng(const QString& folder, const QString& name, QImage image) {
    QSaveFile file(folder + u'/' + name);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, "png");
    // Quality 0 is zlib's strongest compression for PNG: the smallest file,
    // decoded once a start in well under a millisecond.
    writer.setQuality(0);
    return writer.write(image) && file.commit();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: writepictures FOLDER\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "writepictures: cannot make %s\n", argv[1]);
        return 1;
    }
    installFontSubstitutions();
    bool written = true;
    for (qreal ratio : kStoredSplashRatios) {
        QImage splash = drawSplashPicture(ratio);
        splash.setText(QString::fromLatin1(kStoredFamilyKey), splashFontFamily());
        written = writePng(folder, storedSplashName(ratio), splash) && written;
    }
    for (int size : kWindowIconSizes)
        written = writePng(folder, storedIconName(size), drawProgramIcon(size)) && written;
    if (!written) {
        std::fprintf(stderr, "writepictures: cannot write the pictures into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
