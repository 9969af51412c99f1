// Any text: the number readers and the duration text never crash and agree with
// each other; a settings value comes back exactly as written.
#include "core/settings.h"
#include "core/text.h"
#include "fuzz_support.h"

#include <QTemporaryDir>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

// Feeds one input to the number readers, the duration text and the settings store, and checks each
// result. The readers and the store see it as UTF-8 text, the duration its first eight bytes.
// Successive inputs share one temporary settings home.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const double v = numericValue(text);
    check(std::isfinite(v) || std::isinf(v), "numericValue gives a number");
    const auto n = toInt16(text);
    if (n)
        check(std::fabs(double(*n) - v) <= 0.5, "the whole number is the nearest");
    else
        check(!(std::fabs(v) < 32767.0), "only a value outside 16 bits fails");
    if (size >= 8) {
        qint64 raw = 0;
        std::memcpy(&raw, data, sizeof raw);
        // Adding 1 before negating keeps the lowest value in range: -9223372036854775808 becomes
        // 9223372036854775807, where plain negation would overflow.
        const Fixed seconds = raw < 0 ? -(raw + 1) : raw;
        check(durtext(seconds % (Fixed(1) << 50)).endsWith(u"秒"), "a duration ends in seconds");
    }

    static QTemporaryDir home;
    // Runs on the first input only, before any store exists, so the stores do not start from the
    // user's own configuration directory.
    static const bool once = [] {
        qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
        return true;
    }();
    (void)once;
    IniSettingsStore store;
    store.write(u"ini"_s, u"telno"_s, text);
    IniSettingsStore again;
    check(again.read(u"ini"_s, u"telno"_s, u"absent"_s) == text, "a settings value comes back unchanged");
    return 0;
}
