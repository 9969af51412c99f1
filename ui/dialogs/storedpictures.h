#pragma once
// Pictures the build draws once ahead (tools/writepictures), so that a start
// only unpacks them: painting them, the splash above all with its two large
// bold fonts, cost about a seventh of a window start. Each is kept as runs of
// equal pixels, row after row, which its flat skies and bars make short.

#include <QImage>
#include <QString>

#include <cstddef>
#include <cstdint>

struct StoredPicture {
    enum class Kind { Splash, Icon };
    Kind kind;
    int width;
    int height;
    double ratio;
    QImage::Format format;
    // The family its texts were drawn in; empty for a picture without text.
    const char16_t* family;
    // Pairs of a run's length and its pixel, of `format`.
    const std::uint32_t* runs;
    std::size_t runWords;
};

// Written by the build (generated/storedpicturedata.cpp).
extern const StoredPicture kStoredPictures[];
extern const std::size_t kStoredPictureCount;

// The picture unpacked, with its pixel ratio; a null image when its runs do
// not fill it exactly.
QImage unpackPicture(const StoredPicture& picture);

// The splash picture stored for this pixel ratio and drawn in this family, or
// a null image.
QImage storedSplashPicture(qreal ratio, const QString& family);

// The icon stored at this size, or a null image.
QImage storedProgramIcon(int size);
