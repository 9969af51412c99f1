#include "core/modemlogconfig.h"

#include "core/dialerpaths.h"
#include "core/files.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

QString installedModemlogConf(const QString& programFolder) {
    const QString bindir = QString::fromUtf8(kInstallBindir);
    const QString folder = QDir::cleanPath(programFolder);
    if (QDir::isAbsolutePath(bindir) || !folder.endsWith(u'/' + bindir))
        return QString::fromUtf8(kInstalledModemlogConf);
    const QString prefix = folder.chopped(bindir.size() + 1);
    // The install puts the configuration of a prefix ending in /usr (a
    // package's, with or without its DESTDIR) into the /etc beside it, as
    // pppd and NetworkManager expect, and any other under PREFIX/etc.
    const QString top = QFileInfo(prefix).fileName() == u"usr"_s ? QFileInfo(prefix).path() : prefix;
    return (top == u"/"_s ? QString() : top) + u"/etc/dozu32/modemlog.conf"_s;
}

QString modemlogConfigPath() {
    const QString chosen = qEnvironmentVariable(kModemlogConfVariable);
    if (!chosen.isEmpty())
        return chosen;
    // The running program itself, whatever name it was started by.
    static const QString installed =
        installedModemlogConf(QFileInfo(QFileInfo(u"/proc/self/exe"_s).canonicalFilePath()).absolutePath());
    return installed;
}

bool isDialString(QStringView number) {
    if (number.isEmpty() || number.size() > kMaxDialStringLength)
        return false;
    // Only 0x21 to 0x7e except the semicolon pass, so the length counted above in UTF-16 units
    // equals the characters.
    for (QChar c : number) {
        const char16_t u = c.unicode();
        if (u <= 0x20 || u >= 0x7f || u == u';')
            return false;
    }
    return true;
}

ModemlogConfigRead readModemlogConfig(const QString& path) {
    ModemlogConfigRead read;
    if (!files::exists(path))
        return read;
    read.found = true;
    int lineNumber = 0;
    // Captures by reference, so each text carries the number of the line being read; blank and
    // comment lines count too.
    const auto bad = [&](const QString& what, QStringView line) {
        read.problems.append(path + u':' + QString::number(lineNumber) + u": "_s + what + u", skipped: "_s +
                             line.toString());
    };
    const files::ReadEnd end = files::forEachLine(path, [&](QByteArrayView bytes) {
        ++lineNumber;
        const QString line = QString::fromUtf8(bytes).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            return true;
        // The first equals sign splits the line, so "number=1=2" gives the value "1=2".
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) {
            bad(u"not key=value"_s, line);
            return true;
        }
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == u"log") {
            // The hooks run as root from any folder: a relative path would
            // mean a different file each time.
            if (!QDir::isAbsolutePath(value) || value.endsWith(u'/'))
                bad(u"log= needs the absolute path of a file"_s, line);
            else
                read.config.log = QDir::cleanPath(value);
        } else if (key == u"state" || key == u"keep") {
            // Folders root writes into, named absolutely for the same reason.
            if (!QDir::isAbsolutePath(value))
                bad(key + u"= needs the absolute path of a folder"_s, line);
            else
                (key == u"state" ? read.config.state : read.config.keep) = QDir::cleanPath(value);
        } else if (key == u"number") {
            // An empty value is accepted and clears a number set by an earlier line.
            if (!value.isEmpty() && !isDialString(value))
                bad(u"number= needs 1 to 30 characters of a dial string (no space, no \";\")"_s, line);
            else
                read.config.number = value;
        } else {
            bad(u"unknown key \""_s + key + u'"', line);
        }
        return true;
    });
    if (end != files::ReadEnd::Completed) {
        // Drops values taken before the failure, so half a file never applies; found stays true.
        read.config = {};
        read.problems.append(path + u": cannot be read, the defaults hold"_s);
    }
    return read;
}
