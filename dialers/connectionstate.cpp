#include "dialers/connectionstate.h"

#include "dialers/trust.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A state file is a few hundred bytes; anything far larger is not one.
constexpr qsizetype kMaxStateSize = 4096;

QString fileName(const QString& interface) {
    return interface + QString::fromUtf16(kStateSuffix);
}

QString pathIn(const QString& folder, const QString& name) {
    return folder + u'/' + name;
}

bool allDigits(QStringView s) {
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

bool isInterfaceName(QStringView name) {
    if (name.isEmpty() || name.size() > 64 || name.startsWith(u'.'))
        return false;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                        QStringView(u"._-:@+").contains(c);
        if (!ok)
            return false;
    }
    return true;
}

QByteArray stateText(const OpenConnection& c) {
    QByteArray out = QByteArray(kStateHeading) + '\n';
    const auto line = [&](const char* key, const QString& value) { out += key + ('=' + value.toUtf8()) + '\n'; };
    line("interface", c.interface);
    line("number", c.number);
    line("bps", c.bps);
    line("stamp", c.stamp);
    line("started", c.started.toString(Qt::ISODateWithMs));
    line("boottime_ns", QString::number(c.boottimeNs));
    line("boot_id", c.bootId);
    return out;
}

QDateTime stampTime(const QString& stamp) {
    // Read as parts: a local stamp in a daylight-saving gap is no local time,
    // but it is still a stamp the log holds.
    if (stamp.size() != 22 || stamp[19] != u'.' || !allDigits(QStringView(stamp).mid(20, 2)))
        return {};
    const QDate date = QDate::fromString(stamp.left(10), u"MM-dd-yyyy"_qs);
    const QTime time = QTime::fromString(stamp.mid(11, 8), u"HH:mm:ss"_qs);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time.addMSecs(stamp.mid(20, 2).toInt() * 10), Qt::UTC);
}

std::optional<OpenConnection> parseState(const QByteArray& text, QString& why) {
    const QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines[0] != kStateHeading) {
        why = u"no heading \""_qs + QString::fromUtf8(kStateHeading) + u'"';
        return std::nullopt;
    }
    OpenConnection c;
    bool haveStart = false;
    bool haveBoottime = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]);
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = line.left(equals);
        const QString value = line.mid(equals + 1);
        if (key == u"interface")
            c.interface = value;
        else if (key == u"number")
            c.number = value;
        else if (key == u"bps")
            c.bps = value;
        else if (key == u"stamp")
            c.stamp = value;
        else if (key == u"started") {
            c.started = QDateTime::fromString(value, Qt::ISODateWithMs);
            haveStart = true;
        } else if (key == u"boottime_ns") {
            haveBoottime = allDigits(value);
            c.boottimeNs = value.toLongLong();
        } else if (key == u"boot_id")
            c.bootId = value;
    }
    if (!isInterfaceName(c.interface))
        why = u"no interface"_qs;
    else if (!stampTime(c.stamp).isValid())
        why = u"no start stamp"_qs;
    else if (!haveStart || !c.started.isValid())
        why = u"no start time"_qs;
    else if (!haveBoottime)
        why = u"no boot time"_qs;
    if (!why.isEmpty())
        return std::nullopt;
    return c;
}

bool writeStateFile(int folder, const QString& folderPath, const OpenConnection& c, QString& error) {
    const QString name = fileName(c.interface);
    // Hidden and named by the process, so neither the live view nor another
    // writer takes it for a state file.
    const QString temporary = u'.' + name + u".tmp"_qs + QString::number(::getpid());
    const QByteArray tempName = QFile::encodeName(temporary);
    const QByteArray finalName = QFile::encodeName(name);
    const auto fail = [&](const QString& what) {
        error = what + u" "_qs + pathIn(folderPath, name) + u": "_qs + systemError(errno);
        ::unlinkat(folder, tempName.constData(), 0);
        return false;
    };
    ::unlinkat(folder, tempName.constData(), 0);
    Fd fd(::openat(folder, tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!fd.valid())
        return fail(u"cannot write"_qs);
    if (::fchmod(fd.get(), 0644) != 0 || !writeAll(fd.get(), stateText(c)) || ::fsync(fd.get()) != 0)
        return fail(u"cannot write"_qs);
    if (::close(fd.release()) != 0)
        return fail(u"cannot write"_qs);
    if (::renameat(folder, tempName.constData(), folder, finalName.constData()) != 0)
        return fail(u"cannot put in place"_qs);
    if (::fsync(folder) != 0)
        return fail(u"cannot flush the folder of"_qs);
    return true;
}

StateRead readStateFile(int folder, const QString& folderPath, const QString& interface, OpenConnection& c,
                        QString& error) {
    const QString path = pathIn(folderPath, fileName(interface));
    Fd fd(::openat(folder, QFile::encodeName(fileName(interface)).constData(),
                   O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno == ENOENT)
            return StateRead::Missing;
        error = errno == ELOOP ? path + u" is a symbolic link: not used"_qs
                               : u"cannot open "_qs + path + u": "_qs + systemError(errno);
        return StateRead::Unusable;
    }
    if (!isTrustedFile(fd.get(), path, error))
        return StateRead::Unusable;
    QByteArray text(kMaxStateSize + 1, '\0');
    qsizetype got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd.get(), text.data() + got, static_cast<size_t>(text.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = u"cannot read "_qs + path + u": "_qs + systemError(errno);
            return StateRead::Unusable;
        }
        if (n == 0)
            break;
        got += n;
    }
    if (got > kMaxStateSize) {
        error = path + u" is too large for a state file: not used"_qs;
        return StateRead::Unusable;
    }
    text.truncate(got);
    QString why;
    const std::optional<OpenConnection> read = parseState(text, why);
    if (!read || read->interface != interface) {
        error = path + u" is no state file of "_qs + interface + u" ("_qs +
                (why.isEmpty() ? u"another interface"_qs : why) + u"): not used"_qs;
        return StateRead::Unusable;
    }
    c = *read;
    return StateRead::Read;
}

bool removeStateFile(int folder, const QString& folderPath, const QString& interface, QString& error) {
    const QString name = fileName(interface);
    if (::unlinkat(folder, QFile::encodeName(name).constData(), 0) != 0 && errno != ENOENT) {
        error = u"cannot remove "_qs + pathIn(folderPath, name) + u": "_qs + systemError(errno);
        return false;
    }
    ::fsync(folder);
    return true;
}

QStringList stateInterfaces(int folder) {
    QStringList found;
    const int copy = ::dup(folder);
    if (copy < 0)
        return found;
    DIR* d = ::fdopendir(copy);
    if (!d) {
        ::close(copy);
        return found;
    }
    ::rewinddir(d);
    const QString suffix = QString::fromUtf16(kStateSuffix);
    while (const struct dirent* e = ::readdir(d)) {
        const QString name = QFile::decodeName(e->d_name);
        if (!name.endsWith(suffix))
            continue;
        const QString interface = name.chopped(suffix.size());
        if (isInterfaceName(interface))
            found.append(interface);
    }
    ::closedir(d);
    found.sort();
    return found;
}
