#include "core/settings.h"

#include "core/files.h"
#include "core/settingsformat.h"
#include "core/text.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {
// Far beyond the few short values the program keeps.
constexpr qsizetype kSettingsBound = 16 * 1024 * 1024;

QString address(const QString& section, const QString& key) {
    return section + u'/' + key;
}

// The values of the file as it is now. Nothing when it is there but could not
// be read whole (no permission, an I/O error, a FIFO or anything else that is
// no regular file, a file past the bound) or is malformed: such a file is
// never taken for one without values, which a write would then replace.
std::optional<IniDocument> loadValues(const QString& file) {
    QByteArray bytes;
    switch (files::loadFile(file, bytes, kSettingsBound)) {
    case files::Load::Absent:
        return IniDocument();
    case files::Load::Read:
        return IniDocument::parse(bytes);
    case files::Load::Failed:
        break;
    }
    return std::nullopt;
}
} // namespace

IniSettingsStore::IniSettingsStore()
    // Where QSettings(IniFormat, UserScope, "dadu32raz") keeps its file.
    : file_(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/dadu32raz.ini"_s) {
    open();
}

IniSettingsStore::~IniSettingsStore() = default;

void IniSettingsStore::open() {
    std::optional<IniDocument> values = loadValues(file_);
    values_ = values ? std::make_unique<IniDocument>(std::move(*values)) : nullptr;
}

bool IniSettingsStore::readable() {
    if (!values_)
        open();
    return values_ != nullptr;
}

QString IniSettingsStore::read(const QString& section, const QString& key, const QString& fallback) {
    if (!values_)
        return fallback;
    return values_->text(address(section, key)).value_or(fallback);
}

void IniSettingsStore::write(const QString& section, const QString& key, const QString& value) {
    if (!values_)
        return;
    // Read again: another running copy may have saved a value since. A file
    // that cannot be read now is not written over either.
    std::optional<IniDocument> current = loadValues(file_);
    if (!current) {
        saveFailed_ = true;
        return;
    }
    // A value the file already holds as it is is not written again: the main
    // window saves its height at every start, and a rewrite is flushed twice.
    if (current->text(address(section, key)) == value) {
        *values_ = std::move(*current);
        return;
    }
    current->setText(address(section, key), value);
    // Each value is saved the moment it changes; nothing waits for the end.
    // A value that could not be saved is still the one this run reads.
    QDir().mkpath(QFileInfo(file_).path());
    if (!files::replaceBytes(file_, current->bytes()))
        saveFailed_ = true;
    *values_ = std::move(*current);
}

bool IniSettingsStore::takeSaveFailure() {
    return std::exchange(saveFailed_, false);
}

QString IniSettingsStore::fileName() const {
    return file_;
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
