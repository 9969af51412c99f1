/*
 * Finds the installed help page by trying a list of folders in order, so the order built in
 * helpPageDirs() decides which copy wins.
 */
#include "ui/helppage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

QStringList helpPageDirs() {
    QStringList dirs;
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        dirs.append(data + u"/dozu32/help"_s);
    const QString bin = QCoreApplication::applicationDirPath();
    // A program in /usr/bin gives /usr/share/dozu32/help.
    dirs.append(QDir::cleanPath(bin + u"/../share/dozu32/help"_s));
    dirs.append(bin + u"/share/dozu32/help"_s);
    return dirs;
}

QString findHelpPage(const QStringList& dirs) {
    for (const QString& dir : dirs) {
        const QString page = dir + u'/' + QString::fromUtf16(kHelpPageName);
        // A folder that happens to have the page's name does not count.
        if (QFileInfo(page).isFile())
            return page;
    }
    return {};
}
