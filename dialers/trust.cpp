#include "dialers/trust.h"

#include "core/trustpolicy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Enough for any real chain of symlinks, as the kernel's own limit.
constexpr int kMaxLinks = 40;

// The group an earlier version gave the log's folder.
constexpr char kEarlierDialGroup[] = "dip";

// A folder on the way may be sticky instead of closed (an entry in it can be
// replaced only by its owner, who is checked at the next step); the folder
// written into may not. The answer is the one policy the program uses too.
QString folderProblem(const struct stat& st, bool last) {
    const trust::Role role = last ? trust::Role::Folder : trust::Role::Passage;
    const trust::Asker who = trust::currentAsker();
    return trust::problem(trust::judge(st, role, who), role, who);
}

// The mode must match exactly, setgid bit included, so a folder at 0775 is not taken for one of
// these; without such a group on the system nothing matches.
bool madeByEarlierVersion(const struct stat& st) {
    if (st.st_uid != 0 || (st.st_mode & 07777) != 02775)
        return false;
    const struct group* g = ::getgrnam(kEarlierDialGroup);
    return g && g->gr_gid == st.st_gid;
}

QString joinedPath(const QString& walked, const QString& name) {
    return walked.endsWith(u'/') ? walked + name : walked + u'/' + name;
}

} // namespace

QString systemError(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

UniqueFd openTrustedFolder(const QString& path, const FolderMaking& making, QString& error, bool* missing) {
    if (missing)
        *missing = false;
    const QString what = making.what.isEmpty() ? u"the folder"_s : making.what;
    if (!QDir::isAbsolutePath(path)) {
        error = what + u" "_s + path + u" is not an absolute path"_s;
        return {};
    }
    QStringList pending = QDir::cleanPath(path).split(u'/', Qt::SkipEmptyParts);
    UniqueFd dir(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    QString walked = u"/"_s;
    int links = 0;
    const auto refuse = [&](const QString& where, const QString& problem) {
        error = what + u" "_s + path + u": "_s + where + u" "_s + problem + u": nothing written"_s;
        return UniqueFd();
    };
    struct stat st {};
    if (!dir.valid() || ::fstat(dir.get(), &st) != 0)
        return refuse(walked, systemError(errno));
    if (const QString problem = folderProblem(st, pending.isEmpty()); !problem.isEmpty())
        return refuse(walked, problem);
    while (!pending.isEmpty()) {
        const QString name = pending.takeFirst();
        const bool last = pending.isEmpty();
        if (name == u".")
            continue;
        // A symlink's target may hold "..": the walk keeps no folders to go
        // back to, and such targets are not where system folders point.
        if (name == u"..")
            return refuse(walked, u"leads through a symlink with \"..\""_s);
        const QByteArray native = QFile::encodeName(name);
        const QString here = joinedPath(walked, name);
        if (::fstatat(dir.get(), native.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                return refuse(here, systemError(errno));
            if (!last || !making.make) {
                if (missing)
                    *missing = true;
                error = here + u" does not exist"_s;
                return {};
            }
            if (::mkdirat(dir.get(), native.constData(), 0700) != 0 && errno != EEXIST)
                return refuse(here, u"cannot be made: "_s + systemError(errno));
            UniqueFd made(::openat(dir.get(), native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!made.valid() || ::fchmod(made.get(), making.mode) != 0)
                return refuse(here, u"cannot be made: "_s + systemError(errno));
            if (::fstat(made.get(), &st) != 0)
                return refuse(here, systemError(errno));
            if (const QString problem = folderProblem(st, true); !problem.isEmpty())
                return refuse(here, problem);
            return made;
        }
        if (S_ISLNK(st.st_mode)) {
            // Its folder is trusted; the link itself must be root's too, or
            // in a sticky folder another user could have put it there.
            if (trust::judge(st, trust::Role::Link, trust::currentAsker()) != trust::Verdict::Trusted)
                return refuse(here, u"is a symlink that is not root's"_s);
            if (++links > kMaxLinks)
                return refuse(here, u"leads through too many symlinks"_s);
            QByteArray target(PATH_MAX, '\0');
            const ssize_t n = ::readlinkat(dir.get(), native.constData(), target.data(), target.size());
            if (n <= 0 || n >= target.size())
                return refuse(here, u"is a symlink that cannot be read"_s);
            target.truncate(n);
            const QString to = QFile::decodeName(target);
            pending = to.split(u'/', Qt::SkipEmptyParts) + pending;
            if (to.startsWith(u'/')) {
                dir = UniqueFd(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
                walked = u"/"_s;
                if (!dir.valid())
                    return refuse(walked, systemError(errno));
            }
            continue;
        }
        UniqueFd next(::openat(dir.get(), native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid())
            return refuse(here, errno == ENOTDIR ? u"is not a folder"_s : systemError(errno));
        if (::fstat(next.get(), &st) != 0)
            return refuse(here, systemError(errno));
        if (last && making.narrow && madeByEarlierVersion(st)) {
            // The folder an earlier version made for the dialling users to
            // take the log aside in: now root's alone.
            if (::fchown(next.get(), 0, 0) != 0 || ::fchmod(next.get(), making.mode) != 0 ||
                ::fstat(next.get(), &st) != 0)
                return refuse(here, u"cannot be narrowed to root's: "_s + systemError(errno));
        }
        if (const QString problem = folderProblem(st, last); !problem.isEmpty())
            return refuse(here, problem);
        dir = std::move(next);
        walked = here;
    }
    return dir;
}

bool isTrustedFile(int fd, const QString& name, QString& error) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = u"cannot look at "_s + name + u": "_s + systemError(errno);
        return false;
    }
    const trust::Asker who = trust::currentAsker();
    // A hard link put there would lead a write into another file.
    if (const QString problem = trust::problem(trust::judge(st, trust::Role::File, who), trust::Role::File, who);
        !problem.isEmpty()) {
        error = name + u" "_s + problem + u": not used"_s;
        return false;
    }
    return true;
}

UniqueFd openTrustedFileForReading(const QString& path, QString& error) {
    error.clear();
    const QString folder = QFileInfo(path).absolutePath();
    bool missing = false;
    UniqueFd dir = openTrustedFolder(folder, {.what = u"the folder of "_s + path}, error, &missing);
    if (!dir.valid()) {
        // A missing folder means a missing file, which the caller recognises by an empty `error`.
        if (missing)
            error.clear();
        return {};
    }
    const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
    // O_NONBLOCK keeps a FIFO under this name from blocking the open; isTrustedFile() then turns
    // it away. O_NOFOLLOW makes a link as the last name fail with ELOOP, even one that is root's.
    UniqueFd fd(::openat(dir.get(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno == ELOOP)
            error = path + u" is a symbolic link: not used"_s;
        else if (errno != ENOENT)
            error = u"cannot open "_s + path + u": "_s + systemError(errno);
        return {};
    }
    if (!isTrustedFile(fd.get(), path, error))
        return {};
    return fd;
}
