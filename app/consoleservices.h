#pragma once
// The platform services without any window, for the report mode: a message box
// becomes a line on standard error (and is kept for the report), the date can
// be fixed, the file dialog is never answered.

#include "core/services.h"

#include <QStringList>

class ConsoleServices final : public Services {
public:
    explicit ConsoleServices(const QDate& today);
    void message(const QString& text, Icon icon = Icon::None) override;
    QString programDir() override { return programdir_; }
    QDate today() override { return today_; }
    SettingsStore& settings() override { return settings_; }
    QString openFile(const QString& filter, const QString& startName) override;
    void showHelp(const QString& path) override;

    const QStringList& messages() const { return messages_; }

    // For a run whose silence means "all is well" (--alert under cron): the
    // notices that tell of no failure (a version's update, where a new
    // user's reading of a shared log began) go to the system log instead of
    // standard error, so they mail no one. Every other message is printed.
    void sendNoticeToSystemLog() { noticeToSystemLog_ = true; }

private:
    IniSettingsStore settings_;
    QString programdir_;
    QDate today_;
    QStringList messages_;
    bool noticeToSystemLog_ = false;
};
