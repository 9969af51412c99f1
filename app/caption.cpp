/*
 * Builds the title bar texts in layers: the live caption extends the main one, which brackets the
 * period text.
 */
#include "app/caption.h"

#include "core/version.h"

using namespace Qt::Literals::StringLiterals;

QString periodText(const State& st) {
    return st.dispyear + u"年 "_s + st.dispmonth + u"月分"_s;
}

QString mainCaption(const State& st) {
    return QString::fromUtf16(kProgramTitle) + u" ["_s + periodText(st) + u']';
}

QString liveCaption(const State& st) {
    return mainCaption(st) + u"　接続中"_s;
}
