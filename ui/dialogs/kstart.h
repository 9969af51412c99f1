/*
 * Lets the user edit one number, which is kept only when OK finds it valid.
 */
#pragma once
// The start day of the billing cycle, 1 to 31.

#include "core/services.h"
#include "core/state.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class kstart : public QDialog {
    Q_OBJECT
public:
    explicit kstart(State& st, Services& sv, QWidget* parent = nullptr);

private:
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label4;
    QLineEdit* Text1;
    QLabel* Label3;
    QWidget* Line1;
    QPushButton* Command1;
    QPushButton* Command2;

    void ok();

    // Held by reference: both must outlive the dialog.
    State& st_;
    Services& sv_;
};
