#include "core/settings.h"

#include "core/files.h"
#include "core/text.h"

#include <QSettings>

namespace {
// Far beyond the few short values the program keeps.
constexpr qsizetype kSettingsBound = 16 * 1024 * 1024;

QString address(const QString& section, const QString& key) {
    return section + u'/' + key;
}
} // namespace

IniSettingsStore::IniSettingsStore() {
    open();
}

void IniSettingsStore::open() {
    settings_ = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("dadu32raz"));
    // QSettings takes a file it cannot read for an empty one and would write
    // the defaults over it at the first change: the file is tried here first.
    QByteArray bytes;
    readable_ = files::loadFile(settings_->fileName(), bytes, kSettingsBound) != files::Load::Failed &&
                settings_->status() == QSettings::NoError;
}

bool IniSettingsStore::readable() {
    if (!readable_)
        open();
    return readable_;
}

IniSettingsStore::~IniSettingsStore() = default;

QString IniSettingsStore::read(const QString& section, const QString& key, const QString& fallback) {
    const QVariant v = settings_->value(address(section, key));
    return v.isValid() ? v.toString() : fallback;
}

void IniSettingsStore::write(const QString& section, const QString& key, const QString& value) {
    if (!readable_)
        return;
    settings_->setValue(address(section, key), value);
    // Each value is saved the moment it changes; nothing waits for the end.
    settings_->sync();
}

QString IniSettingsStore::fileName() const {
    return settings_->fileName();
}

QString readSetting(SettingsStore& store, const Setting& setting) {
    return store.read(setting.section.toString(), setting.key.toString(), setting.fallback.toString());
}

qint16 readNumberSetting(SettingsStore& store, const Setting& setting) {
    const qint16 fallback = toInt16(setting.fallback).value_or(0);
    return toInt16(readSetting(store, setting)).value_or(fallback);
}

void writeSetting(SettingsStore& store, const Setting& setting, const QString& value) {
    store.write(setting.section.toString(), setting.key.toString(), value);
}

void writeNumberSetting(SettingsStore& store, const Setting& setting, qint64 value) {
    writeSetting(store, setting, QString::number(value));
}
