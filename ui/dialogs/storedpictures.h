#pragma once
// Pictures the build draws once ahead (tools/writepictures), so that a start
// only decodes them: painting them, the splash above all with its two large
// bold fonts, cost about a seventh of a window start. They are PNG files in
// the windows' resources (":/pictures/"), each decoded in well under a
// millisecond.

#include <QImage>
#include <QString>

// The pixel ratios the splash is stored at; the icon is stored at each of
// the window's icon sizes (kWindowIconSizes).
inline constexpr qreal kStoredSplashRatios[] = {1.0, 2.0};

// The PNG text that holds the family a splash's texts were drawn in.
inline constexpr char kStoredFamilyKey[] = "family";

// The files' names, the same for the tool that writes them and the windows.
QString storedSplashName(qreal ratio);
QString storedIconName(int size);

// The splash picture stored for this pixel ratio and drawn in this family, or
// a null image.
QImage storedSplashPicture(qreal ratio, const QString& family);

// The icon stored at this size, or a null image.
QImage storedProgramIcon(int size);
