#pragma once
// The 3D graph window "ホストグラフ".

#include "core/state.h"

#include <QDialog>

class Announcer;
class TwipsCanvas;
class QPushButton;

class gf3d : public QDialog {
    Q_OBJECT
public:
    explicit gf3d(const State& st, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    TwipsCanvas* Picture1 = nullptr;
    QPushButton* Command2 = nullptr;
    // Reads the figures out as the window opens.
    Announcer* announcer_ = nullptr;
    bool told_ = false;

    const State& st_;
};
