/*
 * Takes the icon from the pictures stored ahead, or paints it where none exists for that size; the
 * screen and window icons both build on this choice.
 */
#include "ui/dialogs/icon.h"

#include "ui/dialogs/icondrawing.h"
#include "ui/dialogs/storedpictures.h"

#include <QPixmap>

QImage programIconImage(int size) {
    // The sizes the windows carry were drawn when the program was built.
    QImage stored = storedProgramIcon(size);
    return stored.isNull() ? drawProgramIcon(size) : stored;
}

QImage programIconForRatio(qreal ratio) {
    QImage image = programIconImage(qRound(32 * ratio));
    // At ratio 1.5 the 48 pixels still lay out as 32.
    image.setDevicePixelRatio(ratio);
    return image;
}

QIcon programIcon() {
    // Built once, on the first call; QPixmap needs the application object by then.
    static const QIcon icon = [] {
        QIcon i;
        for (int size : kWindowIconSizes)
            i.addPixmap(QPixmap::fromImage(programIconImage(size)));
        return i;
    }();
    return icon;
}
