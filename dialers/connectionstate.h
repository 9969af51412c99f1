#pragma once
// The state files of the open connections, in the writer's trusted folders:
// written at `up` into the state folder (which the live view reads) and into
// the kept folder (which outlives a reboot), read back at `down` to write the
// connection whole. Their layout is core's, which the program reads too.

#include "core/connectionstate.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

bool writeStateFile(int folder, const QString& folderPath, const ConnectionState& c, QString& error);
// The same under another name than the interface's.
bool writeStateFileNamed(int folder, const QString& folderPath, const QString& name, const ConnectionState& c,
                         QString& error);

// Removes the interface's state file when there is one.
bool removeStateFile(int folder, const QString& folderPath, const QString& interface, QString& error);
