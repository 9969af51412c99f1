#include "app/caption.h"

#include "core/version.h"

QString periodText(const State& st) {
    return st.dispyear + u"年 "_qs + st.dispmonth + u"月分"_qs;
}

QString mainCaption(const State& st) {
    return QString::fromUtf16(kProgramTitle) + u" ["_qs + periodText(st) + u']';
}
