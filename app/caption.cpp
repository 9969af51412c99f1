#include "app/caption.h"

#include "core/version.h"

QString mainCaption(const State& st) {
    return QString::fromUtf16(kProgramTitle) + u" ["_qs + st.dispyear + u"年 "_qs + st.dispmonth + u"月分]"_qs;
}
