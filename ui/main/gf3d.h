/*
 * A dialog that reads a State it does not own, which must outlive it.
 */
#pragma once
// The 3D graph window "ホストグラフ".

#include "core/state.h"

#include <QDialog>

class TwipsCanvas;
class QPushButton;

class gf3d : public QDialog {
    Q_OBJECT
public:
    explicit gf3d(const State& st, QWidget* parent = nullptr);

private:
    TwipsCanvas* Picture1 = nullptr;
    QPushButton* Command2 = nullptr;

    const State& st_;
};
