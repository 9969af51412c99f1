#pragma once
// The other communication program's history file: its connections are left out
// of the count. OK stores the path typed or picked in the file dialog.

#include "core/services.h"
#include "core/state.h"
#include "ui/dialogs/commondialog.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class other : public QDialog {
    Q_OBJECT
public:
    explicit other(State& st, Services& sv, QWidget* parent = nullptr);

private:
    QLabel* Label1;
    QLineEdit* Text1;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    CommonDialog CommonDialog1;

    void browse();
    void ok();

    State& st_;
    Services& sv_;
};
