#pragma once
// The platform services on Qt: message boxes, the file-open dialog, the help
// viewer, the settings store and the program directory.

#include "core/services.h"

#include <QPointer>
#include <QWidget>

class QtServices final : public Services {
public:
    QtServices();
    void message(const QString& text, Icon icon = Icon::None) override;
    QString programDir() override;
    QDate today() override;
    SettingsStore& settings() override { return settings_; }
    QString openFile(const QString& filter, const QString& startName) override;
    void showHelp(const QString& path) override;

    // Parent of the dialogs and message boxes (the active window when unset).
    void setParentWindow(QWidget* w) { parent_ = w; }

    // The folders searched for the installed help page (helpPageDirs() unless set).
    void setHelpPageDirs(const QStringList& dirs) { helpDirs_ = dirs; }

private:
    QWidget* parentWindow() const;
    IniSettingsStore settings_;
    QString programdir_;
    QStringList helpDirs_;
    QPointer<QWidget> parent_;
    // The desktop's opener while it opens the help; gone with the services.
    QObject helpOpeners_;
};

// "modemlog|modemlog.txt|*.*|*.*|" -> "modemlog (modemlog.txt);;*.* (*)".
QString qtFileFilter(const QString& programFilter);

// Where the file dialog opens for a start name: in the folder of the path,
// with its file named, or in the home folder when the name is empty or names
// no folder there is (a relative name would open the working directory).
QString fileDialogStart(const QString& startName);
