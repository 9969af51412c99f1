#pragma once
// A settings store that keeps its values in memory, for tests and benchmarks:
// what was written, how often, and a stand-in for a file that cannot be read.

#include "core/settings.h"

#include <QHash>
#include <QString>

#include <utility>

class MemorySettingsStore final : public SettingsStore {
public:
    QString read(const QString& section, const QString& key, const QString& fallback) override;
    void write(const QString& section, const QString& key, const QString& value) override;
    bool contains(const QString& section, const QString& key) const;
    QString fileName() const override { return file; }
    bool readable() override { return !unreadable; }
    bool takeSaveFailure() override { return std::exchange(saveFailed, false); }
    QHash<QString, QString> values; // "section/key" -> value
    QString file;                   // a file to stand for the store's, when a test needs one
    int writes = 0;
    bool unreadable = false; // stands for a file that cannot be read
    // Stands for a file that cannot be replaced: a value written is still
    // the one read, and the failure is told as the real store tells it.
    bool unsavable = false;
    bool saveFailed = false;
};
