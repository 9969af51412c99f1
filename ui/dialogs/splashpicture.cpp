#include "ui/dialogs/splashpicture.h"

#include "ui/dialogs/splashdrawing.h"
#include "ui/dialogs/storedpictures.h"

// Drawing the picture loads two large bold fonts and shapes its texts, which
// is most of what the splash costs the start; the copy the build drew is the
// same picture, and is taken whenever it was drawn for this ratio in the fonts
// installed now.
QImage splashPicture(qreal ratio) {
    QImage stored = storedSplashPicture(ratio, splashFontFamily());
    return stored.isNull() ? drawSplashPicture(ratio) : stored;
}
