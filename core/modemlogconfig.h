#pragma once
// The configuration of the modem log that the pppd and NetworkManager hooks
// write through dozu32-modemlog: `key=value` lines, `#` comments and blank
// lines. Read by the writer for where to write and what number to dial, and
// by the program to name that log when no modem log path is set.

#include <QString>
#include <QStringList>
#include <QStringView>

// Where the hooks write when the configuration names no log.
inline constexpr char16_t kDefaultModemlogPath[] = u"/var/log/dozu32/modemlog.txt";

// The folder of the open connections, one state file each, when the
// configuration names none: cleared at boot, read by the live view.
inline constexpr char16_t kDefaultStateFolder[] = u"/run/dozu32";

// The folder where a copy of each open connection outlives a reboot, so a
// connection whose down never came is written out at the next boot.
inline constexpr char16_t kDefaultKeepFolder[] = u"/var/lib/dozu32";

// The variable that names another configuration file instead of the installed one.
inline constexpr char kModemlogConfVariable[] = "DOZU32_MODEMLOG_CONF";

struct ModemlogConfig {
    QString log = QString::fromUtf16(kDefaultModemlogPath);
    QString number; // written when no number can be found; empty when none is set
    QString state = QString::fromUtf16(kDefaultStateFolder);
    QString keep = QString::fromUtf16(kDefaultKeepFolder);
};

struct ModemlogConfigRead {
    ModemlogConfig config;
    bool found = false;   // the file exists
    QStringList problems; // one text for each line skipped, or for a file that cannot be read
};

// $DOZU32_MODEMLOG_CONF when it is set and not empty, otherwise the installed
// file of the tree the running program was installed in.
QString modemlogConfigPath();

// The configuration of the tree whose programs' folder is `programFolder`
// (PREFIX/bin): /etc/dozu32/modemlog.conf for a prefix ending in /usr (the
// /etc beside it, so DESTDIR/usr finds DESTDIR/etc), PREFIX/etc/dozu32/...
// for any other; the configured path for a folder that is no PREFIX/bin
// (the build tree).
QString installedModemlogConf(const QString& programFolder);

// A missing file gives the defaults and no problem; a bad line is named in
// `problems` and skipped, the lines after it still count.
ModemlogConfigRead readModemlogConfig(const QString& path);

// The longest dial string: the history keeps 30 characters of a number.
inline constexpr qsizetype kMaxDialStringLength = 30;

// A number as the writer puts it after "ATDT": 1 to 30 printable ASCII
// characters without a space or a ";" (a tone dial ending in ";" dials nothing).
bool isDialString(QStringView number);
