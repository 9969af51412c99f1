#include "ui/twips.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QScreen>

namespace {

// The frame a dialog was centred with until its own is known.
constexpr char kCentredWithFrame[] = "dozuCentredWithFrame";

// The window manager's title bar and borders around a window; none before it
// has framed the window, or without a window manager.
QMargins frameOf(const QWidget* window) {
    if (!window->isVisible())
        return {};
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// The frame of a window the window manager has framed already: the next one
// it frames gets the same title bar and borders.
QMargins knownFrame(const QWidget* besides) {
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w == besides || (w->windowFlags() & Qt::FramelessWindowHint))
            continue;
        const QMargins frame = frameOf(w);
        if (!frame.isNull())
            return frame;
    }
    return {};
}

void centreWith(QWidget* window, const QMargins& frame) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    window->move(centredPosition(screen->geometry(), window->size(), frame));
}

class FrameCentring final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type == QEvent::Move || type == QEvent::Show || type == QEvent::Resize) && watched->isWidgetType()) {
            auto* window = static_cast<QWidget*>(watched);
            const QVariant centredWith = window->property(kCentredWithFrame);
            if (centredWith.isValid() && window->isWindow()) {
                const QMargins frame = frameOf(window);
                if (!frame.isNull()) {
                    // Once: after this the window is where the user puts it.
                    window->setProperty(kCentredWithFrame, QVariant());
                    if (frame != centredWith.value<QMargins>())
                        centreWith(window, frame);
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QPoint centredPosition(const QRect& screen, const QSize& client, const QMargins& frame) {
    const QSize outer = client.grownBy(frame);
    return {screen.left() + (screen.width() - outer.width()) / 2,
            screen.top() + (screen.height() - outer.height()) / 2};
}

void centreOnScreen(QWidget* window) {
    const bool framed = !(window->windowFlags() & Qt::FramelessWindowHint);
    QMargins frame = frameOf(window);
    if (frame.isNull() && framed)
        frame = knownFrame(window);
    centreWith(window, frame);
    if (framed && window->windowType() == Qt::Dialog && frameOf(window).isNull())
        window->setProperty(kCentredWithFrame, QVariant::fromValue(frame));
}

void installFrameCentring(QObject* owner) {
    QCoreApplication::instance()->installEventFilter(new FrameCentring(owner));
}
