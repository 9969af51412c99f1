#pragma once
// The number selection: which one or two dialled numbers are msn's. Only
// connections to them are counted.

#include "core/services.h"
#include "core/state.h"

#include <QDialog>
#include <array>

class Announcer;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class telnosel : public QDialog {
    Q_OBJECT
public:
    explicit telnosel(State& st, Services& sv, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* Label1;
    QListWidget* List1;
    QPushButton* Command1;
    QPushButton* Command2;
    std::array<QLabel*, 2> Label3;
    QLabel* Label2;
    QPushButton* Command3;
    QLabel* Label4;
    QPushButton* Command4;
    // Tells a screen reader the number chosen or cleared.
    Announcer* announcer_;

    void choose(const QString& number);
    void showChoice();
    void ok();

    State& st_;
    Services& sv_;
};
