#include "ui/fonts.h"

#include <QFontDatabase>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

void installFontSubstitutions() {
    QFont::insertSubstitutions(QString::fromUtf16(kGothic),
                               {u"IPAGothic"_s, u"IPAゴシック"_s, u"Noto Sans Mono CJK JP"_s, u"Noto Sans CJK JP"_s});
    QFont::insertSubstitutions(QString::fromUtf16(kPGothic),
                               {u"IPAPGothic"_s, u"IPAPゴシック"_s, u"Noto Sans CJK JP"_s});
}

namespace {

// The first of a name and its substitutes that is installed, or an empty text.
QString installedFamily(const QString& name) {
    static const QStringList installed = QFontDatabase::families();
    if (installed.contains(name, Qt::CaseInsensitive))
        return name;
    for (const QString& substitute : QFont::substitutes(name))
        if (installed.contains(substitute, Qt::CaseInsensitive))
            return substitute;
    return {};
}

} // namespace

// The design names are not installed here. A name the font database does not
// hold is looked up again through fontconfig with all its fallbacks, once for
// every script the window's texts use, before its substitute is tried; so the
// font names the installed substitute alone, which gives the same face without
// the search. Alone, since a second family makes every size of the font ask
// fontconfig for its whole fallback list when it is loaded, where one family
// asks only once a character is missing from it.
QFont designFont(const char16_t* family, double points, bool bold) {
    const QString name = QString::fromUtf16(family);
    QFont f(name);
    const QString installed = installedFamily(name);
    if (!installed.isEmpty() && installed != name)
        f.setFamily(installed);
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}
