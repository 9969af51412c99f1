#include "ui/twips.h"

#include <QGuiApplication>
#include <QScreen>

void centreOnScreen(QWidget* window) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QRect frame = window->frameGeometry();
    // Before the first show the frame is not known yet; the client size is the
    // best guess of the outer size then.
    const QSize outer = frame.size().isValid() && window->isVisible() ? frame.size() : window->size();
    window->move(area.left() + (area.width() - outer.width()) / 2, area.top() + (area.height() - outer.height()) / 2);
}
