#pragma once
// The splash window: the program's picture while it starts. It closes itself
// 3000 ms after it was created, at the first moment the event loop runs after
// that, and deletes itself when closed: create it with new and show() it.

#include <QTimer>
#include <QWidget>

class QLabel;

class inmivo : public QWidget {
    Q_OBJECT
public:
    explicit inmivo(QWidget* parent = nullptr);

    QLabel* Image1;
    QTimer Timer1;
};
