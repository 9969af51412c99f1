#pragma once
// The modem log path dialog: the path typed or picked in the file dialog is
// stored by OK, and the file steps then read the log from there.

#include "core/services.h"
#include "core/state.h"
#include "ui/dialogs/commondialog.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class modemset : public QDialog {
    Q_OBJECT
public:
    explicit modemset(State& st, Services& sv, QWidget* parent = nullptr);

private:
    QLabel* Label1;
    QLineEdit* Text1;
    QPushButton* Command1;
    QPushButton* Command3;
    QPushButton* Command2;
    CommonDialog CommonDialog1;

    void reference();
    void ok();

    State& st_;
    Services& sv_;
};
