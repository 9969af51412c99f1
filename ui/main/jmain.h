#pragma once
// The main window. Its activation steps (caption, then the refresh cycle) run
// when it is first shown and each time a modal window it opened returns.

#include "app/services.h"
#include "app/state.h"

#include <QMainWindow>

class QDialog;

class jmain : public QMainWindow {
    Q_OBJECT
public:
    jmain(State& st, Services& sv, QWidget* parent = nullptr);

    // Shows a window it opened modally, then runs the activation steps.
    void showModal(QDialog* window);

    // The activation steps: caption, then the refresh cycle.
    void activate();

    int activations() const { return activations_; }

signals:
    void activated();

protected:
    void showEvent(QShowEvent* event) override;

private:
    State& st_;
    Services& sv_;
    bool shownOnce_ = false;
    int activations_ = 0;
};
