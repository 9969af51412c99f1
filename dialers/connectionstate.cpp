/*
 * Replaces and removes state files by name inside a folder the caller holds open; the folder's
 * path serves the messages only. A write goes to a temporary file that is flushed, closed and then
 * renamed over the final name, so a reader finds the old content or the new, not a part of it. The
 * folder is flushed last, to make the new name last through a crash.
 */
#include "dialers/connectionstate.h"

#include "dialers/trust.h"

#include <QFile>

#include <cerrno>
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

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        // A signal before any byte was written is no failure; a short write goes round again from
        // where it stopped.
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
    return writeStateFileNamed(folder, folderPath, fileName(c.interface), c, error);
}

bool writeStateFileNamed(int folder, const QString& folderPath, const QString& name, const ConnectionState& c,
                         QString& error) {
    // Hidden and named by the process, so neither the live view nor another
    // writer takes it for a state file.
    const QString temporary = u'.' + name + u".tmp"_s + QString::number(::getpid());
    const QByteArray tempName = QFile::encodeName(temporary);
    const QByteArray finalName = QFile::encodeName(name);
    // Call it straight after the failing call: errno goes into the message before the unlinkat,
    // which may change it.
    const auto fail = [&](const QString& what) {
        error = what + u" "_s + pathIn(folderPath, name) + u": "_s + systemError(errno);
        ::unlinkat(folder, tempName.constData(), 0);
        return false;
    };
    ::unlinkat(folder, tempName.constData(), 0);
    // O_EXCL insists on a new file, so a leftover of the same name has to be removed first.
    UniqueFd fd(::openat(folder, tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!fd.valid())
        return fail(u"cannot write"_s);
    // The umask may have narrowed the mode given to openat, hence the fchmod.
    if (::fchmod(fd.get(), 0644) != 0 || !writeAll(fd.get(), stateText(c)) || ::fsync(fd.get()) != 0)
        return fail(u"cannot write"_s);
    if (!fd.close())
        return fail(u"cannot write"_s);
    if (::renameat(folder, tempName.constData(), folder, finalName.constData()) != 0)
        return fail(u"cannot put in place"_s);
    // A failure from here on is reported although the new file already stands under its name.
    if (::fsync(folder) != 0)
        return fail(u"cannot flush the folder of"_s);
    return true;
}

bool removeStateFile(int folder, const QString& folderPath, const QString& interface, QString& error) {
    const QString name = fileName(interface);
    // A file already gone counts as removed, so a caller can clear both folders when only one
    // holds it.
    if (::unlinkat(folder, QFile::encodeName(name).constData(), 0) != 0 && errno != ENOENT) {
        error = u"cannot remove "_s + pathIn(folderPath, name) + u": "_s + systemError(errno);
        return false;
    }
    ::fsync(folder);
    return true;
}
