#pragma once
// The homes the whole-process benchmarks start the program in, and the fresh
// copy of one that every timed run gets: a start reads, archives and deletes
// the modem log and rewrites the history, so a run on a home an earlier run
// left behind would measure less work than a user's start does.

#include <QString>

#include <functional>

using Qt::Literals::StringLiterals::operator""_s;

namespace benchhome {

// The places of one home under its root: the settings folder, the data folder
// with the program directory, the other program's file and the modem log.
struct Home {
    QString root;
    QString config() const { return root + u"/config"_s; }
    QString data() const { return root + u"/data"_s; }
    QString programDir() const { return data() + u"/dozu32"_s; }
    QString history() const;
    QString other() const { return root + u"/phone.txt"_s; }
    QString modemlog() const { return root + u"/modemlog.txt"_s; }
    // XDG_CONFIG_HOME and XDG_DATA_HOME for a program started in this home.
    void setEnvironment() const;
};

enum class Contents {
    // A 9000-line history with repeats (its 999 new connections bring it to
    // 9999 lines, the most that is still de-duplicated), another program's
    // file of 10000 lines on its dates, and a modem log of 999 connections
    // with a few noise lines between them, about 0.4 MB.
    Largest,
    // The same settings and no file at all.
    NoFiles,
};

// Writes a home's files under `store` (a new or empty directory), its settings
// naming the places of `home`, where copyFresh puts them before each run.
bool writeStore(const QString& store, const Home& home, Contents contents);

// The largest store and the one without files, side by side under one folder,
// and the home each timed run gets a fresh copy of one of them in; `usual`
// once writeUsualStore has made it.
struct Stores {
    Home home;
    QString largest;
    QString noFiles;
    QString usual;
};

// Writes both stores under `folder` and names their home in the environment
// (setEnvironment); says why on standard error and gives false when a store
// cannot be written.
bool prepareStores(const QString& folder, Stores& stores);

// Replaces everything under the home's root with a copy of `store`, flushed
// to disk, so a run starts on files as settled as a user's. Refuses a root
// that is neither new, nor empty, nor a copy it made before.
bool copyFresh(const QString& store, const Home& home);

// A user's usual start: what one start on the largest home left behind (the
// history without repeats or struck lines, the log archived and gone) and a new
// modem log of 999 connections, on dates the other program's file does not
// have. `start` runs the program once in the home; the home is left as it.
bool writeUsualStore(Stores& stores, const std::function<bool()>& start);

} // namespace benchhome
