#pragma once
// A scratch user home for the real program: the config and data folders, the
// settings file of this build's version, and runs of `dozu32` in it.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

struct ProgramRun {
    int status = -1; // the exit status; -1 when it did not end in time
    QByteArray output;
    QByteArray errors;
};

class ProgramHome {
public:
    ProgramHome();
    QString config() const { return dir_.filePath(u"config"_qs); }
    QString dataRoot() const { return dir_.filePath(u"data"_qs); }
    // The program directory.
    QString data() const { return dataRoot() + u"/dozu32"_qs; }
    // A file of the program directory.
    QString file(const QString& name) const { return data() + u'/' + name; }
    // A file of the home, beside the program's folders.
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString settingsFile() const { return config() + u"/dadu32raz.ini"_qs; }

    // The settings of a user of this version: the modem log, the other
    // program's file and the first msn number.
    void writeSettings(const QString& modem, const QString& phone = {}, const QString& telno = {});

    QProcessEnvironment environment() const;
    // Runs the program with `args`, with standard output sent to `output`
    // when one is given (a file or a device such as /dev/full).
    ProgramRun run(const QStringList& args, const QString& output = {}) const;

private:
    QTemporaryDir dir_;
};
