#pragma once
// A picture control: shows its picture stretched to its size and reports mouse
// presses and releases with their button, and clicks of the left button.

#include <QLabel>

class Picture : public QLabel {
    Q_OBJECT
public:
    explicit Picture(QWidget* parent = nullptr);

    void setPicture(const QPixmap& picture);

signals:
    void pressed(Qt::MouseButton button);
    void released(Qt::MouseButton button);
    // A left press and release both on the picture.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool leftDown_ = false;
};
