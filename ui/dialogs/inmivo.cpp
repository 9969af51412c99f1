#include "ui/dialogs/inmivo.h"

#include "core/version.h"

#include "ui/dialogs/icon.h"
#include "ui/dialogs/splashpicture.h"
#include "ui/twips.h"

#include <QLabel>
#include <QPixmap>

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
    connect(&Timer1, &QTimer::timeout, this, &QWidget::close);
    Timer1.start();

    centreOnScreen(this);
}
