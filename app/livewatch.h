#pragma once
// Watches for a connection coming up and going down, by the file system's
// change notices on the hooks' state folder and on the modem log and its
// folder (never by polling), and ticks once a second only while a connection
// to a chosen number is open. The window and the follow forms stand on it.

#include "app/liveconnection.h"
#include "core/services.h"
#include "core/state.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <optional>

class LiveWatch : public QObject {
    Q_OBJECT
public:
    // `stateFolder` is the hooks' state folder (`state=` of their configuration).
    LiveWatch(const State& st, Services& sv, const LiveClock& clock, QString stateFolder, QObject* parent = nullptr);

    // The hooks' configured state folder.
    static QString configuredStateFolder();

    // Looks once, then follows the notices. Call again after the settings'
    // modem log or numbers changed.
    void start();

    // The connection to a chosen number open now, as last looked at.
    const std::optional<RunningConnection>& current() const { return current_; }

signals:
    // Once a second while a connection to a chosen number is open, and when
    // one opens: `current()` has its running time.
    void tick();
    // A connection that was open is gone, or the modem log changed: the file
    // steps have something to read.
    void logChanged();
    // A state file (or the state folder) passed over because someone else
    // may have changed it: said once for each.
    void passedOver(const QString& note);

private:
    void look();
    void watchPaths();
    void onNotice();

    const State& st_;
    Services& sv_;
    const LiveClock& clock_;
    QString stateFolder_;
    QFileSystemWatcher watcher_;
    QTimer ticker_;
    std::optional<RunningConnection> current_;
    QSet<QString> said_;
};
