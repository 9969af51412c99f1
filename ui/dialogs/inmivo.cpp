#include "ui/dialogs/inmivo.h"

#include "core/version.h"

#include "ui/controls.h"
#include "ui/dialogs/icon.h"
#include "ui/dialogs/splashpicture.h"
#include "ui/twips.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QThread>
#include <QWindow>

inmivo::inmivo(QWidget* parent) : QWidget(parent), Image1(new QLabel(this)) {
    // A splash screen: no frame, no title bar, no task bar entry. It stays
    // above the main window, which comes up while it is still shown.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf16(kProgramTitle));
    setWindowIcon(programIcon());
    setFixedSize(px(5985), px(4485));
    place(Image1, 0, 0, 6000, 4500);
    Image1->setPixmap(QPixmap::fromImage(splashPicture(devicePixelRatioF())));

    Timer1.setSingleShot(true);
    Timer1.setInterval(3000);
    connect(&Timer1, &QTimer::timeout, this, &inmivo::tick);
    Timer1.start();

    nameControls({{Image1, u"Image1"}, {&Timer1, u"Timer1"}});
    centreOnScreen(this);
}

void inmivo::showPainted() {
    held_ = true;
    show();
    // Mapped is not yet painted: the window manager frames the window and the
    // window system asks for its contents, which takes a few round trips.
    const QDeadlineTimer deadline(1000);
    while (!(windowHandle() && windowHandle()->isExposed()) && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(5);
    }
    repaint();
    // Sent to the window system, and there, before the steps begin.
    QGuiApplication::sync();
}

void inmivo::keepPainted() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void inmivo::release() {
    held_ = false;
    if (due_)
        QTimer::singleShot(0, this, &QWidget::close);
}

void inmivo::tick() {
    // A tick while the start still holds the window (its wait for the lock,
    // or a message box of its steps, let events through) only marks it due:
    // the window stays at least until that work is done.
    if (held_)
        due_ = true;
    else
        close();
}

bool holdInputUnderSplash(QWidget& splash, const QWidget& window) {
    const QPointer<QWidget> up(&splash);
    while (up && up->isVisible() && window.isVisible())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    return window.isVisible();
}
