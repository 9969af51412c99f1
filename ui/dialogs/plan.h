/*
 * Shows a choice between two radio buttons, stored only by OK.
 */
#pragma once
// The subscribed plan: standard (1) or "value 20" (2).

#include "core/services.h"
#include "core/state.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class plan : public QDialog {
    Q_OBJECT
public:
    explicit plan(State& st, Services& sv, QWidget* parent = nullptr);

private:
    QLabel* Label1;
    QGroupBox* Frame1;
    // Both sit in Frame1, which makes them exclusive.
    QRadioButton* plan1;
    QRadioButton* plan2;
    QPushButton* OK;
    QPushButton* CANCEL;

    void ok();

    // Both must outlive the dialog.
    State& st_;
    Services& sv_;
};
