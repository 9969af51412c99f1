/*
 * Turns mouse events on a label into signals, with leftDown_ remembering a left press until its
 * release.
 */
#include "ui/dialogs/picture.h"

#include <QMouseEvent>

Picture::Picture(QWidget* parent) : QLabel(parent) {
    setScaledContents(true);
}

void Picture::setPicture(const QPixmap& picture) {
    setPixmap(picture);
}

void Picture::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        leftDown_ = true;
    emit pressed(event->button());
    event->accept();
}

void Picture::mouseReleaseEvent(QMouseEvent* event) {
    // Worked out before leftDown_ is cleared below; a left release outside the picture is no
    // click.
    const bool click = event->button() == Qt::LeftButton && leftDown_ && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        leftDown_ = false;
    emit released(event->button());
    if (click)
        emit clicked();
    event->accept();
}
