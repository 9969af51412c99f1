#pragma once
// Everything the steps ask of the platform. The Qt implementation lives in
// ui/, the console one (report mode) in app/, a recording fake in tests/.

#include "core/settings.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>

using Qt::Literals::StringLiterals::operator""_s;

enum class Icon { None, Exclamation };

// The lines of a message are broken by CR LF, as the program's texts are written.
inline constexpr QStringView kMessageLineBreak = u"\r\n";

inline QString messageLines(const QStringList& lines) {
    return lines.join(kMessageLineBreak);
}

// The message with its line breaks as a window or a console shows them: LF.
inline QString shownMessage(const QString& text) {
    return QString(text).replace(kMessageLineBreak.toString(), u"\n"_s);
}

class Services {
public:
    virtual ~Services() = default;

    // A message box with one OK button under the default title; returns when closed.
    virtual void message(const QString& text, Icon icon = Icon::None) = 0;

    // The program directory exactly as the platform reports it (no "/" added).
    virtual QString programDir() = 0;

    virtual QDate today() = 0;

    virtual SettingsStore& settings() = 0;

    // The file-open dialog. `filter` is in the program's own form: description
    // and pattern pairs, each part ended by "|". Returns the chosen full path,
    // or `startName` unchanged when the user cancels.
    virtual QString openFile(const QString& filter, const QString& startName) = 0;

    // Shows the help file's contents.
    virtual void showHelp(const QString& path) = 0;

    // The program directory with "/" at its end: where the history, the archive
    // and the help file lie.
    QString appdir() {
        QString d = programDir();
        if (!d.endsWith(u'/'))
            d += u'/';
        return d;
    }
};

// Services that hand everything on to other services; a wrapper overrides
// only what it changes (holding messages back, watching them).
class ForwardingServices : public Services {
public:
    explicit ForwardingServices(Services& inner) : inner_(inner) {}
    void message(const QString& text, Icon icon) override { inner_.message(text, icon); }
    QString programDir() override { return inner_.programDir(); }
    QDate today() override { return inner_.today(); }
    SettingsStore& settings() override { return inner_.settings(); }
    QString openFile(const QString& filter, const QString& startName) override {
        return inner_.openFile(filter, startName);
    }
    void showHelp(const QString& path) override { inner_.showHelp(path); }

protected:
    Services& inner() { return inner_; }

private:
    Services& inner_;
};

// The program directory of the platform: $XDG_DATA_HOME/dozu32, created when missing.
QString platformProgramDir();
