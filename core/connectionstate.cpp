/*
 * Turns the record of one connection into key=value text and back, and reads such text from a
 * folder held as an open descriptor. stateInterfaces finds the names; readStateFile adds the
 * suffix and hands over to readStateFileNamed, which opens the file, judges what it opened, reads
 * a bounded amount and gives the bytes to parseState. A parsed record does not yet mean a live
 * link: isOpenNow decides that from a boot id and a clock reading, which currentBootId and
 * bootClockNs supply. Nothing is kept between calls.
 */
#include "core/connectionstate.h"

#include "core/trustpolicy.h"
#include "core/uniquefd.h"

#include <QFile>
#include <QList>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

bool allDigits(QStringView s) {
    // Without this an empty string would pass, as the loop would find nothing to refuse.
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// A count of nanoseconds on the boot clock: digits only, no sign, and no
// more than a qint64 holds.
std::optional<qint64> nanoseconds(const QString& value) {
    // toLongLong alone would also take a sign or surrounding spaces.
    if (!allDigits(value))
        return std::nullopt;
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    // Digits can still overflow: 9223372036854775807 is the largest count that passes.
    if (!ok)
        return std::nullopt;
    return n;
}

QString fileName(const QString& interface) {
    return interface + QString::fromUtf16(kStateSuffix);
}

QString systemText(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

} // namespace

bool isInterfaceName(QStringView name) {
    if (name.isEmpty() || name.size() > 64 || name.startsWith(u'.'))
        return false;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        // The set holds no "/", "=", space or line feed, so a name that passes is a single path
        // component and fits on one line of the state text.
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                        QStringView(u"._-:@+").contains(c);
        if (!ok)
            return false;
    }
    return true;
}

// Values are written unescaped, so none may hold a line feed: parseState would take the rest for
// another line.
QByteArray stateText(const ConnectionState& c) {
    QByteArray out = QByteArray(kStateHeading) + '\n';
    // The inner parentheses matter: key + '=' would be pointer arithmetic on a const char*, while
    // '=' + value.toUtf8() is already a byte array.
    const auto line = [&](const char* key, const QString& value) { out += key + ('=' + value.toUtf8()) + '\n'; };
    line("interface", c.interface);
    line("number", c.number);
    line("bps", c.bps);
    line("stamp", c.stamp);
    line("started", c.started.toString(Qt::ISODateWithMs));
    line("boottime_ns", QString::number(c.boottimeNs));
    line("boot_id", c.bootId);
    // An open connection gets no such line: nanoseconds() takes no sign, so a written -1 would
    // make parseState refuse the text.
    if (c.endedNs >= 0)
        line("ended_ns", QString::number(c.endedNs));
    return out;
}

QDateTime stampTime(const QString& stamp) {
    // Read as parts: a local stamp in a daylight-saving gap is no local time,
    // but it is still a stamp the log holds.
    if (stamp.size() != 22 || stamp[19] != u'.' || !allDigits(QStringView(stamp).mid(20, 2)))
        return {};
    const QDate date = QDate::fromString(stamp.left(10), u"MM-dd-yyyy"_s);
    const QTime time = QTime::fromString(stamp.mid(11, 8), u"HH:mm:ss"_s);
    if (!date.isValid() || !time.isValid())
        return {};
    // The last two digits are hundredths: ".45" adds 450 ms. UTC serves as a zone without gaps, so
    // each valid date and time gives a valid result.
    return QDateTime(date, time.addMSecs(stamp.mid(20, 2).toInt() * 10), Qt::UTC);
}

std::optional<ConnectionState> parseState(const QByteArray& text, QString& why) {
    if (text.size() > kMaxStateSize) {
        why = u"too large for a state file"_s;
        return std::nullopt;
    }
    const QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines[0] != kStateHeading) {
        why = u"no heading \""_s + QString::fromUtf8(kStateHeading) + u'"';
        return std::nullopt;
    }
    ConnectionState c;
    bool haveStart = false;
    std::optional<qint64> boottime;
    bool endedBad = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]);
        // The first "=" divides the line, so a value may hold more of them. The empty piece after
        // the last line feed has none and is skipped.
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
            boottime = nanoseconds(value);
        } else if (key == u"ended_ns") {
            const std::optional<qint64> ended = nanoseconds(value);
            // A malformed end leaves endedNs at -1, the same as no end at all, so the flag keeps
            // such a text from passing as an open connection. When a key is repeated, its last
            // line counts.
            endedBad = !ended;
            c.endedNs = ended.value_or(-1);
        } else if (key == u"boot_id")
            c.bootId = value;
    }
    // The first check that fails gives the reason. The number, speed and boot id may be missing.
    // An end equal to the start is accepted.
    if (!isInterfaceName(c.interface))
        why = u"no interface"_s;
    else if (!stampTime(c.stamp).isValid())
        why = u"no start stamp"_s;
    else if (!haveStart || !c.started.isValid())
        why = u"no start time"_s;
    else if (!boottime)
        why = u"no boot time"_s;
    else if (endedBad || (c.endedNs >= 0 && c.endedNs < *boottime))
        why = u"no end before its start"_s;
    // `why` doubles as the failure flag, so it must be empty when the call begins.
    if (!why.isEmpty())
        return std::nullopt;
    c.boottimeNs = *boottime;
    return c;
}

std::optional<ConnectionState> parseState(const QByteArray& text, QStringView interface, QString& why) {
    std::optional<ConnectionState> c = parseState(text, why);
    if (c && c->interface != interface) {
        why = u"the state of "_s + c->interface + u", not of "_s + interface.toString();
        return std::nullopt;
    }
    return c;
}

qint64 bootClockNs() {
    struct timespec t {};
    ::clock_gettime(CLOCK_BOOTTIME, &t);
    // Widened before multiplying, so the product is computed in 64 bits: 5234 s and 817000000 ns
    // give 5234817000000.
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

QString currentBootId() {
    QFile f(u"/proc/sys/kernel/random/boot_id"_s);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The kernel ends the id with a line feed; untrimmed, it would not equal the boot_id parsed
    // from a state file.
    return QString::fromLatin1(f.read(64)).trimmed();
}

bool isOpenNow(const ConnectionState& c, const QString& bootId, qint64 nowNs) {
    // A system that tells no boot id cannot tell boots apart: the boot
    // clock's own check (no start after now) is all there is.
    return (bootId.isEmpty() || c.bootId == bootId) && c.boottimeNs <= nowNs && c.endedNs < 0;
}

StateRead readStateFile(int folder, const QString& folderPath, const QString& interface, ConnectionState& c,
                        QString& error) {
    return readStateFileNamed(folder, folderPath, fileName(interface), interface, c, error);
}

StateRead readStateFileNamed(int folder, const QString& folderPath, const QString& name, const QString& interface,
                             ConnectionState& c, QString& error) {
    const QString path = folderPath + u'/' + name;
    // O_NONBLOCK keeps the open from waiting on a FIFO of this name, since the kind of file is
    // judged only afterwards.
    UniqueFd fd(::openat(folder, QFile::encodeName(name).constData(),
                         O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno == ENOENT)
            return StateRead::Missing;
        error = errno == ELOOP ? path + u" is a symbolic link: not used"_s
                               : u"cannot open "_s + path + u": "_s + systemText(errno);
        return StateRead::Unusable;
    }
    // Looked at on the open file: a name changed after a look would fool it.
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        error = u"cannot look at "_s + path + u": "_s + systemText(errno);
        return StateRead::Unusable;
    }
    const trust::Asker who = trust::currentAsker();
    if (const QString problem = trust::problem(trust::judge(st, trust::Role::File, who), trust::Role::File, who);
        !problem.isEmpty()) {
        error = path + u" "_s + problem + u": not used"_s;
        return StateRead::Unusable;
    }
    // One byte over the limit: a file of 4096 bytes still fits, while a longer one fills all 4097
    // and parseState refuses it by its size.
    QByteArray text(kMaxStateSize + 1, '\0');
    qsizetype got = 0;
    // A read may return less than asked, so this goes on until the end of the file or a full
    // buffer.
    while (got < text.size()) {
        const ssize_t n = ::read(fd.get(), text.data() + got, static_cast<size_t>(text.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = u"cannot read "_s + path + u": "_s + systemText(errno);
            return StateRead::Unusable;
        }
        if (n == 0)
            break;
        got += n;
    }
    text.truncate(got);
    QString why;
    const std::optional<ConnectionState> read = parseState(text, interface, why);
    if (!read) {
        error = path + u" is no state file of "_s + interface + u" ("_s + why + u"): not used"_s;
        return StateRead::Unusable;
    }
    // `c` is set only here; on Missing or Unusable it keeps what it held.
    c = *read;
    return StateRead::Read;
}

QStringList stateInterfaces(int folder) {
    QStringList found;
    // fdopendir takes over the descriptor it is given and closedir closes it, so a duplicate keeps
    // the caller's `folder` open. The duplicate shares its read position with `folder`, hence the
    // rewind before listing.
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
        // A file named just ".state" leaves an empty name, which isInterfaceName refuses. Files
        // are not opened here, so a listed one may still prove unusable.
        const QString interface = name.chopped(suffix.size());
        if (isInterfaceName(interface))
            found.append(interface);
    }
    ::closedir(d);
    found.sort();
    return found;
}
