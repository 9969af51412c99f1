// Who besides the user may change a file: whether a file the program reads
// but does not own may be renamed and removed, and whether a symlink may be
// followed. On a machine several people share, a name another user can put
// in place is not the user's to act on. Every name on the way is judged, as
// the hooks' writer judges its own paths, by the one policy both share.

#include "core/fileio.h"
#include "core/trustpolicy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

using namespace io;

namespace {

// Enough for any real chain of symlinks, as the kernel's own limit.
constexpr int kMaxLinks = 40;

QString joined(const QStringList& parts) {
    return u'/' + parts.join(u'/');
}

bool lookAt(const QString& path, struct stat& st) {
    return ::lstat(native(path).constData(), &st) == 0;
}

// Where `path` leads, walked from / one name at a time. A symlink met on the
// way is followed only when it is the asker's or root's, stands in a folder
// no other user may write, and every folder before it is one nobody else
// could have put it in (a sticky folder on the way counts, as /tmp does).
LinkFollow walk(const QString& path, const trust::Asker& who) {
    const QString absolute = QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path);
    QStringList pending = absolute.split(u'/', Qt::SkipEmptyParts);
    QStringList walked;
    struct stat folder {};
    if (!lookAt(QStringLiteral("/"), folder))
        return {absolute, {}};
    bool wayTrusted = trust::judge(folder, trust::Role::Passage, who) == trust::Verdict::Trusted;
    int links = 0;
    while (!pending.isEmpty()) {
        const QString name = pending.takeFirst();
        if (name == u".")
            continue;
        if (name == u"..") {
            // What was walked is real folders, not links: going back is
            // going to the folder it was reached from.
            if (!walked.isEmpty())
                walked.removeLast();
            if (!lookAt(joined(walked), folder))
                return {joined(walked + pending), {}};
            continue;
        }
        const QString here = joined(walked + QStringList{name});
        struct stat st {};
        if (!lookAt(here, st))
            // What does not exist leads nowhere further; the rest is named
            // as it stands.
            return {joined(walked + QStringList{name} + pending), {}};
        if (S_ISLNK(st.st_mode)) {
            if (!wayTrusted || trust::judge(folder, trust::Role::Folder, who) != trust::Verdict::Trusted ||
                trust::judge(st, trust::Role::Link, who) != trust::Verdict::Trusted || ++links > kMaxLinks)
                return {{}, here};
            char target[PATH_MAX];
            const ssize_t n = ::readlink(native(here).constData(), target, sizeof target);
            if (n <= 0 || n >= static_cast<ssize_t>(sizeof target))
                return {{}, here};
            const QString to = QFile::decodeName(QByteArray(target, n));
            if (to.startsWith(u'/')) {
                walked.clear();
                if (!lookAt(QStringLiteral("/"), folder))
                    return {joined(pending), {}};
                wayTrusted = trust::judge(folder, trust::Role::Passage, who) == trust::Verdict::Trusted;
            }
            pending = to.split(u'/', Qt::SkipEmptyParts) + pending;
            continue;
        }
        if (pending.isEmpty())
            return {links == 0 ? path : here, {}};
        if (!S_ISDIR(st.st_mode))
            return {joined(walked + QStringList{name} + pending), {}};
        wayTrusted = wayTrusted && trust::judge(st, trust::Role::Passage, who) == trust::Verdict::Trusted;
        folder = st;
        walked.append(name);
    }
    return {links == 0 ? path : joined(walked), {}};
}

} // namespace

bool isUsersAlone(const QString& path) {
    const trust::Asker who = trust::currentAsker();
    struct stat st {};
    if (!lookAt(path, st) || trust::judge(st, trust::Role::File, who, trust::Owner::Asker) != trust::Verdict::Trusted)
        return false;
    // Its folder is the user's, closed to everyone else, and so is the way
    // to it: a folder on the way that others may write would let them put
    // another folder, or a symlink, in the place of the user's.
    const LinkFollow folder = walk(directoryOf(path), who);
    if (folder.target.isEmpty() || !lookAt(folder.target, st) ||
        trust::judge(st, trust::Role::Folder, who, trust::Owner::Asker) != trust::Verdict::Trusted)
        return false;
    QStringList above = folder.target.split(u'/', Qt::SkipEmptyParts);
    while (!above.isEmpty()) {
        above.removeLast();
        if (!lookAt(joined(above), st) || trust::judge(st, trust::Role::Passage, who) != trust::Verdict::Trusted)
            return false;
    }
    return true;
}

LinkFollow followTrustedLinks(const QString& path) {
    return walk(path, trust::currentAsker());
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
