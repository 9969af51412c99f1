#include "core/services.h"

#include <QDir>
#include <QStandardPaths>

QString platformProgramDir() {
    // Per-user and writable, unlike the folder of an installed binary.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/dozu32"_qs;
    QDir().mkpath(dir);
    return dir;
}
