/*
 * Writes, reads, removes and lists the state files, one for each interface, all addressed relative
 * to a folder descriptor the caller holds open; the folder's path serves only for messages. A
 * write goes to a temporary file that is then renamed over the final name, so a reader sees the
 * old text or the new one, not a part. A read tells a missing file from an unusable one and fills
 * the caller's state only once its checks have passed. The interface stands both in the file's
 * name and in its text, and the two must agree.
 */
#include "dialers/connectionstate.h"

#include "dialers/trust.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QString fileName(const QString& interface) {
    return interface + QString::fromUtf16(kStateSuffix);
}

QString pathIn(const QString& folder, const QString& name) {
    return folder + u'/' + name;
}

// write() may take fewer bytes than asked, so it is called again from where it stopped. A return
// of 0 counts as a failure, which also keeps the loop from spinning.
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

bool writeStateFile(int folder, const QString& folderPath, const ConnectionState& c, QString& error) {
    const QString name = fileName(c.interface);
    // Hidden and named by the process, so neither the live view nor another
    // writer takes it for a state file.
    const QString temporary = u'.' + name + u".tmp"_s + QString::number(::getpid());
    const QByteArray tempName = QFile::encodeName(temporary);
    const QByteArray finalName = QFile::encodeName(name);
    const auto fail = [&](const QString& what) {
        // The message is built before the unlink, which could overwrite errno.
        error = what + u" "_s + pathIn(folderPath, name) + u": "_s + systemError(errno);
        ::unlinkat(folder, tempName.constData(), 0);
        return false;
    };
    ::unlinkat(folder, tempName.constData(), 0);
    UniqueFd fd(::openat(folder, tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!fd.valid())
        return fail(u"cannot write"_s);
    // The mode is set again because the umask can take bits from the one given to openat. The
    // flush must come before the rename, or a crash could leave the final name on text that had
    // not reached the disk.
    if (::fchmod(fd.get(), 0644) != 0 || !writeAll(fd.get(), stateText(c)) || ::fsync(fd.get()) != 0)
        return fail(u"cannot write"_s);
    if (!fd.close())
        return fail(u"cannot write"_s);
    if (::renameat(folder, tempName.constData(), folder, finalName.constData()) != 0)
        return fail(u"cannot put in place"_s);
    // The rename itself is durable only once the folder is flushed. A failure here returns false
    // although the new file already stands under its final name.
    if (::fsync(folder) != 0)
        return fail(u"cannot flush the folder of"_s);
    return true;
}

StateRead readStateFile(int folder, const QString& folderPath, const QString& interface, ConnectionState& c,
                        QString& error) {
    const QString path = pathIn(folderPath, fileName(interface));
    // O_NONBLOCK keeps the open from waiting on a FIFO, and O_NOFOLLOW makes a symbolic link fail
    // with ELOOP, which gets its own message below.
    UniqueFd fd(::openat(folder, QFile::encodeName(fileName(interface)).constData(),
                         O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno == ENOENT)
            return StateRead::Missing;
        error = errno == ELOOP ? path + u" is a symbolic link: not used"_s
                               : u"cannot open "_s + path + u": "_s + systemError(errno);
        return StateRead::Unusable;
    }
    if (!isTrustedFile(fd.get(), path, error))
        return StateRead::Unusable;
    // One byte more than the limit: filling it proves the file too large, while a file of exactly
    // kMaxStateSize bytes still passes.
    QByteArray text(kMaxStateSize + 1, '\0');
    qsizetype got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd.get(), text.data() + got, static_cast<size_t>(text.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = u"cannot read "_s + path + u": "_s + systemError(errno);
            return StateRead::Unusable;
        }
        if (n == 0)
            break;
        got += n;
    }
    if (got > kMaxStateSize) {
        error = path + u" is too large for a state file: not used"_s;
        return StateRead::Unusable;
    }
    text.truncate(got);
    QString why;
    const std::optional<ConnectionState> read = parseState(text, why);
    // A text that parses but names another interface is refused as well; `why` tells the two cases
    // apart in the message.
    if (!read || read->interface != interface) {
        error = path + u" is no state file of "_s + interface + u" ("_s +
                (why.isEmpty() ? u"another interface"_s : why) + u"): not used"_s;
        return StateRead::Unusable;
    }
    c = *read;
    return StateRead::Read;
}

bool removeStateFile(int folder, const QString& folderPath, const QString& interface, QString& error) {
    const QString name = fileName(interface);
    // A file already gone counts as removed, so the call can be repeated.
    if (::unlinkat(folder, QFile::encodeName(name).constData(), 0) != 0 && errno != ENOENT) {
        error = u"cannot remove "_s + pathIn(folderPath, name) + u": "_s + systemError(errno);
        return false;
    }
    ::fsync(folder);
    return true;
}

QStringList stateInterfaces(int folder) {
    QStringList found;
    // closedir closes the descriptor it was given, so the listing runs on a copy and the caller's
    // stays open. The copy shares its read position with the original, hence the rewind: without
    // it a second listing could begin at the end.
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
    // readdir promises no order; sorting gives the callers a stable one.
    found.sort();
    return found;
}
