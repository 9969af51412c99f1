#include "core/services.h"
#include "core/version.h"

#include <QDir>
#include <QStandardPaths>

QString platformProgramDir() {
    // Per-user and writable, unlike the folder of an installed binary.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' +
                        QString::fromUtf16(kDataFolderName);
    QDir().mkpath(dir);
    return dir;
}
