#pragma once
// A scratch user home for the real program: the config and data folders, the
// settings file of this build's version, and runs of `dozu32` in it.

#include "core/programfiles.h"

#include <QByteArray>
#include <QHash>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

using Qt::Literals::StringLiterals::operator""_s;

// This build's version, as the version check stamps it in the settings.
QString buildVersion();

// The program of this build.
QString programBinary();

struct ProgramRun {
    bool finished = false; // it ended by itself in time
    int status = -1;       // the exit status; -1 when it did not end in time or was killed
    long peakKiB = 0;      // the child's own peak resident memory (runMeasured only)
    QByteArray output;
    QByteArray errors;
};

// What the settings file holds.
struct ProgramSettings {
    QString modem{}; // the modem log
    QString phone{}; // the other program's file
    QString telno{}; // the first msn number, padded to its 30 characters
    QString more{};  // written as it stands after the [ini] lines ("key=value\n", or a section of its own)
    // Stamped with this build's version; without it the settings are those of
    // a user of an earlier version, whose first start of this one rebuilds.
    bool thisVersion = true;
};

// How a run goes.
struct RunOptions {
    QString output{};              // standard output goes to this file or device (such as /dev/full)
    QStringList unset{};           // variables of the environment the program does not get
    QHash<QString, QString> set{}; // variables added to its environment
    QString launcher{};            // a tool that runs the program (strace, setpriv); `args` are then its own
    int timeoutMs = 120000;
};

class ProgramHome {
public:
    // With `makeFolders` false the home is empty, as for a user who never ran the program.
    explicit ProgramHome(bool makeFolders = true);
    bool isValid() const { return dir_.isValid(); }
    QString root() const { return dir_.path(); }
    QString config() const { return dir_.filePath(u"config"_s); }
    QString dataRoot() const { return dir_.filePath(u"data"_s); }
    // The program directory.
    QString data() const { return dataRoot() + u"/dozu32"_s; }
    // A file of the program directory.
    QString file(const QString& name) const { return data() + u'/' + name; }
    QString file(const char16_t* name) const { return file(QString::fromUtf16(name)); }
    QString history() const { return file(kHistoryFileName); }
    QString archive() const { return file(kArchiveFileName); }
    QString setAside() const { return file(kSetAsideFileName); }
    QString lock() const { return file(kLockFileName); }
    // A file of the home, beside the program's folders.
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString settingsFile() const { return config() + u"/dadu32raz.ini"_s; }
    // Everything in the home, hidden files too.
    QStringList entries() const;
    // Empties the home and makes its folders again, for a test that keeps one home.
    void clear();

    // False when the file could not be written.
    bool writeSettings(const ProgramSettings& settings);

    QProcessEnvironment environment() const;
    // Runs the program with `args`, in the home as its working directory.
    ProgramRun run(const QStringList& args, const RunOptions& options = {}) const;
    // Runs it as its own child, waiting at most `seconds` (killed after that)
    // and measuring its peak memory. Without a sanitizer its address space is
    // capped at 1 GiB, so a copy that tries to hold gigabytes fails instead of
    // taking the machine's memory. Its output goes through files of the home.
    ProgramRun runMeasured(const QStringList& args, int seconds) const;

private:
    void makeFolders();
    QTemporaryDir dir_;
};
