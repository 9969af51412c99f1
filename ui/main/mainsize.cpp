#include "ui/main/mainsize.h"

#include "ui/twips.h"

#include <algorithm>

QSize innerSize(int outerWidthTwips, int outerHeightTwips, const QMargins& frame) {
    return {std::max(px(outerWidthTwips) - frame.left() - frame.right(), 0),
            std::max(px(outerHeightTwips) - frame.top() - frame.bottom(), 0)};
}

int outerHeight(int innerHeight, const QMargins& frame) {
    return twips(innerHeight + frame.top() + frame.bottom());
}
