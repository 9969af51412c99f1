#pragma once
// The per-user settings store: text values under the application "dadu32raz",
// a section ("ini" or "user") and a key. A read of an absent key gives the
// caller's default and never writes.

#include <QString>
#include <QStringView>
#include <memory>

class IniDocument;

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual QString read(const QString& section, const QString& key, const QString& fallback) = 0;
    virtual void write(const QString& section, const QString& key, const QString& value) = 0;
    // The file the values are kept in; empty when they are in no file.
    virtual QString fileName() const { return {}; }
    // Whether the stored values could be read. Until a call finds the file
    // readable (each call of this tries it again), the store gives the
    // callers' defaults and writes nothing, so that the values the user set
    // are not replaced by them. A store that has read its file keeps what it
    // read; a write it cannot read the file again for is left out.
    virtual bool readable() { return true; }
    // Whether a value could not be saved since the last call (the file could
    // not be read again or replaced); once however many were lost, so that
    // the steps note it once for the report.
    virtual bool takeSaveFailure() { return false; }
};

// The real store: $XDG_CONFIG_HOME/dadu32raz.ini, the INI file that
// QSettings(IniFormat, UserScope, "dadu32raz") keeps, read whole through the
// file layer once and parsed from those bytes. Each write reads the file
// again, so that a value another running copy saved meanwhile stays, and
// replaces it atomically.
class IniSettingsStore final : public SettingsStore {
public:
    IniSettingsStore();
    ~IniSettingsStore() override;
    QString read(const QString& section, const QString& key, const QString& fallback) override;
    void write(const QString& section, const QString& key, const QString& value) override;
    QString fileName() const override;
    bool readable() override;
    bool takeSaveFailure() override;

private:
    void open();
    QString file_;
    std::unique_ptr<IniDocument> values_; // none while the file cannot be read
    bool saveFailed_ = false;
};

// One setting of the program: its key, its section and the text a read of the
// absent key gives.
struct Setting {
    QStringView key;
    QStringView section;
    QStringView fallback;
};

// The settings of the program, one row each. Section "ini" holds what the user
// configures, "user" the version stamp and the start day.
inline constexpr Setting kModemSetting{u"modem", u"ini", u""};
inline constexpr Setting kPhoneSetting{u"phone", u"ini", u""};
inline constexpr Setting kTelnoSetting{u"telno", u"ini", u""};
inline constexpr Setting kTelno2Setting{u"telno2", u"ini", u""};
inline constexpr Setting kGridsetSetting{u"gridset", u"ini", u"1"};
inline constexpr Setting kKtypeSetting{u"ktype", u"ini", u"1"};
inline constexpr Setting kHeightSetting{u"height", u"ini", u"3870"};
// The main window's least outer height in twips, frame included: what an
// absent or unusable "height" gives, and the least the window is made.
inline constexpr int kMainMinHeight = 3870;
inline constexpr Setting kPathSetting{u"path", u"ini", u""}; // written by the version check, never read
inline constexpr Setting kVerregSetting{u"verreg", u"user", u"旧"};
inline constexpr Setting kStartSetting{u"start", u"user", u"1"};
// The desktop warnings while connected: "1" sends them, "0" never; the
// minutes of time left at which one is sent, highest first, separated by
// spaces (0: when the extra charge begins); and which of them were sent in
// which period ("<first day of the period> <one bit each>"), so each is sent
// once a period.
inline constexpr Setting kWarnSetting{u"warn", u"ini", u"1"};
inline constexpr Setting kWarnAtSetting{u"warnat", u"ini", u"30 10 0"};
inline constexpr Setting kWarnedSetting{u"warned", u"user", u""};

// A fallback's decimal digits as a number, so that a number written beside a
// row can be held to the row's text when the program is built.
constexpr int fallbackNumber(const Setting& setting) {
    int value = 0;
    for (qsizetype i = 0; i < setting.fallback.size(); ++i)
        value = value * 10 + (setting.fallback.utf16()[i] - u'0');
    return value;
}
static_assert(fallbackNumber(kHeightSetting) == kMainMinHeight);

inline constexpr Setting kSettingTable[] = {
    kModemSetting, kPhoneSetting,  kTelnoSetting, kTelno2Setting, kGridsetSetting, kKtypeSetting, kHeightSetting,
    kPathSetting,  kVerregSetting, kStartSetting, kWarnSetting,   kWarnAtSetting,  kWarnedSetting};

// The text of a setting, its fallback when the key is absent.
QString readSetting(SettingsStore& store, const Setting& setting);

// The setting as a 16-bit whole number. A value that is none (a hand edit)
// reads as the fallback.
qint16 readNumberSetting(SettingsStore& store, const Setting& setting);

void writeSetting(SettingsStore& store, const Setting& setting, const QString& value);

// Numbers are stored as their decimal text.
void writeNumberSetting(SettingsStore& store, const Setting& setting, qint64 value);
