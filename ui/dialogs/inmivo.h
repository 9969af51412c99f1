#pragma once
// The splash window: the program's picture while it starts. It closes itself
// 3000 ms after it was created, at the first moment the event loop runs after
// that, and deletes itself when closed: create it with new and show it.
//
// The start shows it painted before its file steps run and keeps it painted
// while those wait for a lock another copy holds; until the start releases
// it, a tick of its timer only marks it due to close.

#include <QTimer>
#include <QWidget>

class QLabel;

class inmivo : public QWidget {
    Q_OBJECT
public:
    explicit inmivo(QWidget* parent = nullptr);

    // Shows the window and returns once it is on screen and painted: the
    // steps that follow let no event through for a while.
    void showPainted();
    // Repaints what the window system asks for, with no user input and no
    // closing in between.
    void keepPainted();
    // The start is done with it: it closes when the event loop runs, if due.
    void release();

private:
    QLabel* Image1;
    QTimer Timer1{this};

    void tick();

    bool held_ = false;
    bool due_ = false;
};

// Runs the window system's events, but none of the user's, while `splash` is
// up above `window`: keys and clicks stay queued, in their order, and reach
// the window once the splash has closed. False when the window was closed in
// the meantime.
bool holdInputUnderSplash(QWidget& splash, const QWidget& window);
