#include "ui/main/jmain.h"

#include "app/startup.h"

#include <QDialog>
#include <QShowEvent>
#include <QTimer>

jmain::jmain(State& st, Services& sv, QWidget* parent) : QMainWindow(parent), st_(st), sv_(sv)
{
    setWindowTitle(u"Dozu32 For msn"_qs);
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void jmain::showModal(QDialog* window)
{
    window->exec();
    activate();
}

void jmain::activate()
{
    setWindowTitle(u"Dozu32 For msn ["_qs + st_.dispyear + u"年 "_qs + st_.dispmonth + u"月分]"_qs);
    refreshcycle(st_, sv_);
    ++activations_;
    emit activated();
}

void jmain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!shownOnce_) {
        shownOnce_ = true;
        // Run after the window is on screen, like the first activation.
        QTimer::singleShot(0, this, &jmain::activate);
    }
}
