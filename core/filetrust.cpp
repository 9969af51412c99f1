// Who besides the user may change a file: whether a file the program reads
// but does not own may be renamed and removed, and whether a symlink may be
// followed. On a machine several people share, a name another user can put
// in place is not the user's to act on.

#include "core/fileio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

using namespace io;

namespace {

bool isUsersOrRoots(uid_t owner) {
    return owner == ::geteuid() || owner == 0;
}

// A group write right lets no one else in when the group is the user's own
// private group: the user's primary group, with no members listed.
bool groupIsUsersAlone(gid_t group) {
    if (group != ::getegid())
        return false;
    const struct group* g = ::getgrgid(group);
    return g && (!g->gr_mem || !g->gr_mem[0]);
}

// No one but the user and root may add, rename or remove names in the
// folder; with `usersOwn`, the folder is the user's too, so the user may.
bool folderIsUsersAlone(const QString& folder, bool usersOwn) {
    struct stat st {};
    if (::stat(native(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    if (usersOwn ? st.st_uid != ::geteuid() : !isUsersOrRoots(st.st_uid))
        return false;
    if (st.st_mode & S_IWOTH)
        return false;
    return !(st.st_mode & S_IWGRP) || groupIsUsersAlone(st.st_gid);
}

} // namespace

bool isUsersAlone(const QString& path) {
    struct stat st {};
    if (::lstat(native(path).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    // A second name would keep the file, or let another name it.
    if (st.st_nlink != 1)
        return false;
    return folderIsUsersAlone(directoryOf(path), true);
}

LinkFollow followTrustedLinks(const QString& path) {
    QString p = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(native(p).constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return {p, {}};
        // Another user who may change the link, or the folder it stands in,
        // could point it at any file of the user's.
        if (!isUsersOrRoots(st.st_uid) || !folderIsUsersAlone(directoryOf(p), false))
            return {{}, p};
        char target[PATH_MAX];
        const ssize_t n = ::readlink(native(p).constData(), target, sizeof target);
        if (n <= 0 || n >= static_cast<ssize_t>(sizeof target))
            return {{}, p};
        const QString next = QFile::decodeName(QByteArray(target, n));
        p = QDir::isAbsolutePath(next) ? next : directoryOf(p) + u'/' + next;
    }
    return {{}, p};
}

namespace {

// Whether a user who is neither the owner nor root may do what `others` and
// `group` (the rights' bits for them) say. Group root is root's own.
bool othersHave(const struct stat& st, mode_t others, mode_t group) {
    return (st.st_mode & others) || ((st.st_mode & group) && st.st_gid != 0);
}

} // namespace

bool othersMayRead(const QString& path) {
    struct stat st {};
    if (::stat(native(path).constData(), &st) != 0 || !othersHave(st, S_IROTH, S_IRGRP))
        return false;
    // Through the real folders, so that a symlink's folder does not count.
    QString folder = directoryOf(QFileInfo(path).canonicalFilePath());
    for (;;) {
        if (::stat(native(folder).constData(), &st) != 0 || !othersHave(st, S_IXOTH, S_IXGRP))
            return false;
        const QString up = directoryOf(folder);
        if (up == folder)
            return true;
        folder = up;
    }
}

} // namespace files
