/*
 * Rebuilds the number list in one pass, using a hash set to spot repeats.
 */
#include "history/telnolist.h"

#include <QSet>

void telnolist(State& st) {
    st.numbers.clear();
    st.numbercount = 0;
    QSet<QString> known;
    // Stays inside msnlines even if msncount is larger; a count of zero or less reads nothing.
    const qsizetype lines = std::min<qsizetype>(st.msncount, st.msnlines.size());
    for (qsizetype i = 0; i < lines && st.numbers.size() < kNumbersCapacity; ++i) {
        const QString key = kNumberField.in(st.msnlines[i]).toString();
        if (key.isEmpty() || known.contains(key))
            continue;
        known.insert(key);
        st.numbers.append(key);
    }
    st.numbercount = static_cast<qint16>(st.numbers.size());
}
