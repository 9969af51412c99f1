#pragma once
// The about window: the program's title, its version and its icon.

#include "core/state.h"

#include <QDialog>

class QLabel;
class QPushButton;

class about : public QDialog {
    Q_OBJECT
public:
    explicit about(const State& st, QWidget* parent = nullptr);

private:
    QLabel* Picture1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label11;
    QPushButton* Command1;
};
