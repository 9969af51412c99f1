#include "ui/dialogs/storedpictures.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Where the build puts the pictures in the windows' resources.
const QString kFolder = u":/pictures/"_s;

// The stored picture by name, or a null image; the names say its ratio.
QImage storedPicture(const QString& name, qreal ratio) {
    QImage image(kFolder + name);
    if (image.isNull())
        return {};
    // The windows paint in these two formats; a PNG without alpha comes
    // back as RGB32, as it was drawn.
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace

QString storedSplashName(qreal ratio) {
    return u"splash-"_s + QString::number(ratio) + u".png"_s;
}

QString storedIconName(int size) {
    return u"icon-"_s + QString::number(size) + u".png"_s;
}

QImage storedSplashPicture(qreal ratio, const QString& family) {
    for (qreal stored : kStoredSplashRatios) {
        if (!qFuzzyCompare(stored, ratio))
            continue;
        const QImage image = storedPicture(storedSplashName(stored), stored);
        if (image.isNull() || image.text(QString::fromLatin1(kStoredFamilyKey)) != family)
            return {};
        return image;
    }
    return {};
}

QImage storedProgramIcon(int size) {
    return storedPicture(storedIconName(size), 1.0);
}
