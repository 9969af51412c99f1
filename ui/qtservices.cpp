#include "ui/qtservices.h"

#include "core/version.h"
#include "ui/fonts.h"
#include "ui/helppage.h"
#include "ui/twips.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

QtServices::QtServices() : programdir_(platformProgramDir()), helpDirs_(helpPageDirs()) {}

QWidget* QtServices::parentWindow() const {
    if (parent_)
        return parent_;
    return QApplication::activeWindow();
}

namespace {

// The splash stays above every other window while the program starts.
bool splashShown() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](const QWidget* w) { return w->windowType() == Qt::SplashScreen && w->isVisible(); });
}

// A box only as wide as its text leaves the window manager no room for the
// title beside the icon and the buttons of its title bar ("Dozu3… or msn").
void giveTitleRoom(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    // The title is drawn in the window manager's face, near the desktop's
    // own, not in the smaller face the box's text is set in.
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics title(font);
    const int width = title.horizontalAdvance(box.windowTitle()) + 6 * title.height();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

} // namespace

void QtServices::message(const QString& text, Icon icon) {
    QMessageBox box(icon == Icon::Exclamation ? QMessageBox::Warning : QMessageBox::NoIcon,
                    QString::fromUtf16(kProgramTitle), shownMessage(text), QMessageBox::Ok, parentWindow());
    // Above the splash, or the first box of a start would hide under it.
    if (splashShown())
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // The windows' own face: the desktop's default one may be a fixed-width
    // face, in which "OK" reads as "0K".
    box.setFont(designFont(kPGothic, 9));
    giveTitleRoom(box);
    // Centred by its outer size as every window is, once it has the size it
    // takes when shown (a message box sizes itself then).
    QTimer::singleShot(0, &box, [&box] { centreOnScreen(&box); });
    box.exec();
}

QString QtServices::programDir() {
    return programdir_;
}

QDate QtServices::today() {
    return QDate::currentDate();
}

QString qtFileFilter(const QString& programFilter) {
    const QStringList parts = programFilter.split(u'|');
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        QString pattern = parts[i + 1];
        if (description.isEmpty() && pattern.isEmpty())
            continue;
        // "*.*" in a filter means every file, and a file's name need not
        // have a dot.
        if (pattern == u"*.*"_s)
            pattern = u"*"_s;
        pattern.replace(u';', u' ');
        entries.append(description + u" ("_s + pattern + u')');
    }
    return entries.join(u";;"_s);
}

QString fileDialogStart(const QString& startName) {
    const QFileInfo start(startName);
    if (!startName.isEmpty() && start.isAbsolute() && start.dir().exists())
        return startName;
    return QDir::homePath();
}

QString QtServices::openFile(const QString& filter, const QString& startName) {
    const QString chosen =
        QFileDialog::getOpenFileName(parentWindow(), QString(), fileDialogStart(startName), qtFileFilter(filter));
    return chosen.isEmpty() ? startName : chosen;
}

// The help file of the program directory when there is one, the installed
// page otherwise; the desktop opens it in its viewer for the file's kind.
void QtServices::showHelp(const QString& path) {
    const QString page = QFileInfo::exists(path) ? path : findHelpPage(helpDirs_);
    if (page.isEmpty()) {
        message(messageLines({u"ヘルプファイルが見つかりません。"_s, path}));
        return;
    }
    const QString failed = messageLines({u"ヘルプファイルを開けませんでした。"_s, page});
    // The desktop's opener is run and waited for, without blocking: when it
    // finds no browser it fails after it started, which the desktop services
    // never tell, and the help would not come without a word.
    const QString opener = QStandardPaths::findExecutable(u"xdg-open"_s);
    if (opener.isEmpty()) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(page)))
            message(failed);
        return;
    }
    auto* run = new QProcess(&helpOpeners_);
    run->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(run, &QProcess::finished, &helpOpeners_, [this, run, failed](int code, QProcess::ExitStatus how) {
        run->deleteLater();
        if (how != QProcess::NormalExit || code != 0)
            message(failed);
    });
    QObject::connect(run, &QProcess::errorOccurred, &helpOpeners_, [this, run, failed](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        run->deleteLater();
        message(failed);
    });
    run->start(opener, {QUrl::fromLocalFile(page).toString()});
}
