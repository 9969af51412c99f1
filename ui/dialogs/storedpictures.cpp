#include "ui/dialogs/storedpictures.h"

#include <algorithm>

QImage unpackPicture(const StoredPicture& picture) {
    if (picture.runWords % 2 != 0)
        return {};
    QImage image(picture.width, picture.height, picture.format);
    if (image.isNull() || image.depth() != 32 || image.bytesPerLine() != qsizetype(picture.width) * 4)
        return {};
    auto* pixels = reinterpret_cast<std::uint32_t*>(image.bits());
    const qsizetype total = qsizetype(picture.width) * picture.height;
    qsizetype filled = 0;
    for (std::size_t i = 0; i < picture.runWords; i += 2) {
        const qsizetype length = picture.runs[i];
        if (length > total - filled)
            return {};
        std::fill_n(pixels + filled, length, picture.runs[i + 1]);
        filled += length;
    }
    if (filled != total)
        return {};
    image.setDevicePixelRatio(picture.ratio);
    return image;
}

namespace {

const StoredPicture* find(StoredPicture::Kind kind, int width, qreal ratio) {
    const StoredPicture* end = kStoredPictures + kStoredPictureCount;
    const StoredPicture* found = std::find_if(kStoredPictures, end, [&](const StoredPicture& p) {
        return p.kind == kind && p.width == width && qFuzzyCompare(p.ratio, ratio);
    });
    return found == end ? nullptr : found;
}

} // namespace

QImage storedSplashPicture(qreal ratio, const QString& family) {
    const StoredPicture* picture = find(StoredPicture::Kind::Splash, qRound(400 * ratio), ratio);
    if (!picture || QStringView(picture->family) != family)
        return {};
    return unpackPicture(*picture);
}

QImage storedProgramIcon(int size) {
    const StoredPicture* picture = find(StoredPicture::Kind::Icon, size, 1.0);
    return picture ? unpackPicture(*picture) : QImage();
}
