#include "ui/fonts.h"

#include <QStringList>

void installFontSubstitutions() {
    QFont::insertSubstitutions(QString::fromUtf16(kGothic), {u"IPAGothic"_qs, u"IPAゴシック"_qs,
                                                             u"Noto Sans Mono CJK JP"_qs, u"Noto Sans CJK JP"_qs});
    QFont::insertSubstitutions(QString::fromUtf16(kPGothic),
                               {u"IPAPGothic"_qs, u"IPAPゴシック"_qs, u"Noto Sans CJK JP"_qs});
}

QFont designFont(const char16_t* family, double points, bool bold) {
    QFont f(QString::fromUtf16(family));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}
