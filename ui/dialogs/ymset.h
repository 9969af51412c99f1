#pragma once
// The display year and month: which billing period is shown. Arrows, and Up
// and Down in the boxes, step the year (1995 to 2200, wrapping) and the month
// (1 to 12, wrapping).

#include "core/services.h"
#include "core/state.h"
#include "ui/dialogs/picture.h"

#include <QDialog>
#include <QPixmap>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

class ymset : public QDialog {
    Q_OBJECT
public:
    explicit ymset(State& st, Services& sv, QWidget* parent = nullptr);

protected:
    // Up and Down in a box step it as its arrows do.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* Label1;
    QLineEdit* Text1;
    std::array<Picture*, 2> Image3; // year up, year down
    QLabel* Label2;
    QLineEdit* Text2;
    std::array<Picture*, 2> Image4; // month up, month down
    QLabel* Label3;
    QPushButton* Command1;
    QPushButton* Command2;

    // The arrow faces the arrows show: [0] raised, [1] pressed.
    std::array<QPixmap, 2> Image1; // up arrow
    std::array<QPixmap, 2> Image2; // down arrow

    void stepYear(int delta);
    void stepMonth(int delta);
    void connectArrows(const std::array<Picture*, 2>& pair);
    void apply();

    State& st_;
    Services& sv_;
};
