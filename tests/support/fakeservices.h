#pragma once
// A recording stand-in for the platform: messages are kept instead of shown,
// the file dialog answers from a queue, the date is fixed, the settings live in
// memory and the program directory is a folder of a fresh temporary directory.

#include "core/services.h"
#include "memorysettings.h"

#include <QDate>
#include <QDir>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

using Qt::Literals::StringLiterals::operator""_s;

struct RecordedMessage {
    QString text;
    Icon icon = Icon::None;
};

class FakeServices final : public Services {
public:
    FakeServices() : date_(1997, 4, 20) { QDir().mkpath(programDir()); }

    void message(const QString& text, Icon icon = Icon::None) override { messages.append({text, icon}); }
    // A folder inside the temporary one, so that a test's files beside the
    // program directory ("../settings.ini") stay in its own scratch space.
    QString programDir() override { return home_.filePath(u"program"_s); }
    QDate today() override { return date_; }
    SettingsStore& settings() override { return store; }
    QString openFile(const QString& filter, const QString& startName) override {
        fileDialogs.append({filter, startName});
        if (fileAnswers.isEmpty())
            return startName; // cancelled
        const QString answer = fileAnswers.takeFirst();
        return answer.isNull() ? startName : answer;
    }
    void showHelp(const QString& path) override { helpShown.append(path); }

    void setToday(const QDate& d) { date_ = d; }
    // A file in the program directory.
    QString file(const QString& name) { return appdir() + name; }

    QStringList messageTexts() const {
        QStringList t;
        for (const RecordedMessage& m : messages)
            t.append(m.text);
        return t;
    }

    QList<RecordedMessage> messages;
    MemorySettingsStore store;
    struct Dialog {
        QString filter;
        QString startName;
    };
    QList<Dialog> fileDialogs;
    QStringList fileAnswers; // a null QString answers "cancel"
    QStringList helpShown;

private:
    QTemporaryDir home_;
    QDate date_;
};

// The lines in CP932, each followed by CR LF: how this program's files look.
QByteArray cp932Lines(const QStringList& lines);

// The lines of the bytes as the program splits them: a line ends at CR LF or
// LF, a last line without an end counts.
QList<QByteArray> splitLines(const QByteArray& bytes);

// Writes raw bytes to a file, replacing it.
bool writeBytes(const QString& path, const QByteArray& bytes);
QByteArray readBytes(const QString& path);
