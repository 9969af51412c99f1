/*
 * An event filter on the application object picks out modal windows that have just been minimised
 * and queues a zero-delay timer to restore each one.
 */
#include "ui/modalwindows.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

class ModalWindowsUp final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowStateChange && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->isWindow() && window->isModal() && (window->windowState() & Qt::WindowMinimized)) {
                // Once the window system's change is through; asked for from
                // inside it, the change back would be lost.
                QTimer::singleShot(0, window, [window] {
                    // Only the minimised bit is cleared, so a maximised window comes back
                    // maximised. With the window as the timer's context, nothing runs if it is
                    // destroyed first.
                    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
                    window->activateWindow();
                });
            }
        }
        // The base returns false, so the window still receives its own state change.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void keepModalWindowsUp(QObject* owner) {
    // The application object must already exist; deleting `owner` ends the watch.
    QCoreApplication::instance()->installEventFilter(new ModalWindowsUp(owner));
}
