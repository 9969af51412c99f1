#pragma once
// The strip under the day table, in the room left of the buttons: while a
// connection to a chosen number is open, how long it has lasted and its
// figures; while another copy keeps the files, the notice that the figures
// are not read yet. Neither hides a figure. The caption tells the connection
// in a word, short enough that a title bar of the window's width still shows
// the period; the desktop gets the warnings, and a screen reader hears the
// connection's start, each warning and its end, and the notice, once each.

#include "app/liveconnection.h"
#include "app/notifier.h"
#include "core/services.h"
#include "core/state.h"

#include <QObject>
#include <memory>
#include <optional>

class Announcer;
class LiveWatch;
class QLabel;
class QWidget;

class LiveStrip final : public QObject {
    Q_OBJECT
public:
    // The strip's controls go on `client`; the caption is `window`'s.
    LiveStrip(State& st, Services& sv, QWidget* window, QWidget* client);
    ~LiveStrip() override;

    // Where the running connection is looked for, and the clock it is timed
    // by; looked at at once when `startNow`.
    void follow(const LiveClock& clock, const QString& stateFolder, bool startNow);
    // Looks anew: the log or the numbers may have changed.
    void start();

    // The caption, and the running connection in the strip, as it stands now.
    void showLive();
    // The notice while the files wait, in the strip's place.
    void showWaiting(bool waiting);
    // Under the table, whose bottom moves with the window's height.
    void placeUnder(int tableBottom);

    Announcer* announcer() const { return announcer_; }

signals:
    // The file steps have something to read.
    void logChanged();

private:
    void showStrip();

    State& st_;
    Services& sv_;
    QWidget* window_;
    QLabel* LiveLine;
    QLabel* NotRead;
    Announcer* announcer_;
    std::unique_ptr<LiveWatch> live_;
    DesktopNotifier notifier_;
    bool waiting_ = false;
    // How long the connection last shown had run, while one is shown.
    std::optional<Fixed> shownRunning_;
};
