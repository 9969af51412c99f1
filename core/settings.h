#pragma once
// The per-user settings store: text values under the application "dadu32raz",
// a section ("ini" or "user") and a key. A read of an absent key gives the
// caller's default and never writes.

#include <QHash>
#include <QString>
#include <memory>

class QSettings;

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual QString read(const QString& section, const QString& key, const QString& fallback) = 0;
    virtual void write(const QString& section, const QString& key, const QString& value) = 0;
    // The file the values are kept in; empty when they are in no file.
    virtual QString fileName() const { return {}; }
};

// The real store: $XDG_CONFIG_HOME/dadu32raz.ini, synced after every write.
class IniSettingsStore final : public SettingsStore {
public:
    IniSettingsStore();
    ~IniSettingsStore() override;
    QString read(const QString& section, const QString& key, const QString& fallback) override;
    void write(const QString& section, const QString& key, const QString& value) override;
    QString fileName() const override;

private:
    std::unique_ptr<QSettings> settings_;
};

// Keeps the values in memory; for tests.
class MemorySettingsStore final : public SettingsStore {
public:
    QString read(const QString& section, const QString& key, const QString& fallback) override;
    void write(const QString& section, const QString& key, const QString& value) override;
    bool contains(const QString& section, const QString& key) const;
    QString fileName() const override { return file; }
    QHash<QString, QString> values; // "section/key" -> value
    QString file;                   // a file to stand for the store's, when a test needs one
    int writes = 0;
};
