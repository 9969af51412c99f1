/*
 * Filters the process's own environment in place: each variable in the two tables passes through
 * absoluteXdgValue, which touches no environment itself, and is written back only when that
 * changed it.
 */
#include "core/xdgfolders.h"

#include <QList>
#include <QtGlobal>

#include <array>
#include <cstring>

namespace {

constexpr std::array kFolders{"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                              "XDG_RUNTIME_DIR"};
constexpr std::array kLists{"XDG_CONFIG_DIRS", "XDG_DATA_DIRS"};

bool isList(const char* name) {
    for (const char* list : kLists)
        if (std::strcmp(list, name) == 0)
            return true;
    return false;
}

void keepAbsolute(const char* name) {
    if (!qEnvironmentVariableIsSet(name))
        return;
    const QByteArray value = qgetenv(name);
    const QByteArray kept = absoluteXdgValue(name, value);
    // A variable that is set but empty compares equal here and stays as it is.
    if (kept == value)
        return;
    // Nothing absolute was left, so the variable goes altogether instead of staying set to an
    // empty value.
    if (kept.isEmpty())
        qunsetenv(name);
    else
        qputenv(name, kept);
}

} // namespace

QByteArray absoluteXdgValue(const char* name, const QByteArray& value) {
    if (!isList(name))
        return value.startsWith('/') ? value : QByteArray();
    QList<QByteArray> kept;
    // Empty entries go as well: "/usr/share::data:/opt" becomes "/usr/share:/opt".
    for (const QByteArray& entry : value.split(':'))
        if (entry.startsWith('/'))
            kept.append(entry);
    return kept.join(':');
}

void ignoreRelativeXdgFolders() {
    for (const char* name : kFolders)
        keepAbsolute(name);
    for (const char* name : kLists)
        keepAbsolute(name);
}
