/*
 * Values sit in one hash under the joined "section/key", so reading, writing and lookup agree on
 * where a value is. A write stores and counts even with unsavable set, which also raises
 * saveFailed until takeSaveFailure clears it.
 */
#include "memorysettings.h"

namespace {
QString address(const QString& section, const QString& key) {
    return section + u'/' + key;
}
} // namespace

QString MemorySettingsStore::read(const QString& section, const QString& key, const QString& fallback) {
    const auto it = values.constFind(address(section, key));
    return it == values.constEnd() ? fallback : *it;
}

void MemorySettingsStore::write(const QString& section, const QString& key, const QString& value) {
    values.insert(address(section, key), value);
    ++writes;
    saveFailed = saveFailed || unsavable;
}

bool MemorySettingsStore::contains(const QString& section, const QString& key) const {
    return values.contains(address(section, key));
}
