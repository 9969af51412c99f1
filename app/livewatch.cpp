#include "app/livewatch.h"

#include "core/files.h"
#include "core/modemlogconfig.h"
#include "core/programfiles.h"

#include <QFileInfo>

#include <utility>

LiveWatch::LiveWatch(const State& st, Services& sv, const LiveClock& clock, QString stateFolder, QObject* parent)
    : QObject(parent), st_(st), sv_(sv), clock_(clock), stateFolder_(std::move(stateFolder)) {
    ticker_.setInterval(1000);
    connect(&ticker_, &QTimer::timeout, this, &LiveWatch::look);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &LiveWatch::onNotice);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &LiveWatch::onNotice);
}

QString LiveWatch::configuredStateFolder() {
    return readModemlogConfig(modemlogConfigPath()).config.state;
}

void LiveWatch::start() {
    watchPaths();
    look();
}

void LiveWatch::watchPaths() {
    QStringList wanted;
    // A folder that is not there yet is watched from its parent, so that
    // the first link-up after a boot is still seen.
    const QFileInfo state(stateFolder_);
    wanted << (state.isDir() ? stateFolder_ : state.absolutePath());
    if (!st_.modempath.isEmpty()) {
        const QFileInfo log(st_.modempath);
        wanted << log.absolutePath();
        // Appends to the log change no folder: the file itself is watched
        // while it is there.
        if (log.isFile())
            wanted << st_.modempath;
    }
    // The road's record carries a connection left open at a log's end.
    wanted << progressFile(sv_);
    QStringList watched = watcher_.files() + watcher_.directories();
    QStringList gone;
    for (const QString& p : watched)
        if (!wanted.contains(p))
            gone << p;
    if (!gone.isEmpty())
        watcher_.removePaths(gone);
    QStringList added;
    for (const QString& p : wanted)
        if (!watched.contains(p) && QFileInfo::exists(p))
            added << p;
    if (!added.isEmpty())
        (void)watcher_.addPaths(added);
}

void LiveWatch::onNotice() {
    // A file replaced by a rename drops out of the watch: it is put back.
    watchPaths();
    look();
    // Whatever changed (a connection's end, a log another driver writes),
    // the file steps find out; the caller runs them at most once a second.
    emit logChanged();
}

void LiveWatch::look() {
    QStringList notes;
    current_ = runningConnection(stateFolder_, st_, sv_, clock_, &notes);
    for (const QString& note : std::as_const(notes))
        if (!said_.contains(note)) {
            said_.insert(note);
            emit passedOver(note);
        }
    if (current_) {
        if (!ticker_.isActive())
            ticker_.start();
        emit tick();
    } else {
        ticker_.stop();
    }
}
