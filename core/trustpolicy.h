#pragma once
// Who besides the one asking may change a file, a folder or a symlink: one
// answer, from what stat reports and who asks, for the writer (run as root
// by the hooks) and for the program (run by each user) alike. Pure: the
// group's members come from a lookup the caller passes, so the answer for
// any user can be worked out by anyone, root included.

#include <QList>
#include <QString>

#include <functional>
#include <sys/stat.h>
#include <sys/types.h>

namespace trust {

// The user ids of a group's members: those the group database lists and
// those whose primary group it is.
using GroupMembers = std::function<QList<uid_t>(gid_t)>;

struct Asker {
    uid_t uid = 0;
    gid_t gid = 0;
    GroupMembers members;
};

// The running process, with the system's group database as the lookup.
Asker currentAsker();

// Root as the one who asks: what only root may change (the hooks' files).
Asker rootAsker();

// The members of `group` from the system's group and user databases.
QList<uid_t> systemGroupMembers(gid_t group);

enum class Role {
    Passage, // a folder passed through: sticky (as /tmp) stands for closed,
             // since an entry in it can be replaced only by its owner, who
             // is judged at the next step
    Folder,  // the folder a name is looked up, made or followed in: closed
    File,    // a regular file of one link: another name would keep it, or
             // lead a write into it
    Link,    // a symlink: its rights mean nothing, only its owner counts
};

// Whose it must be: the asker's or root's, or the asker's alone.
enum class Owner { AskerOrRoot, Asker };

enum class Verdict {
    Trusted,
    WrongKind,      // not a folder, not a regular file, not a symlink
    OtherOwner,     // someone else's
    OthersMayWrite, // another user may write it (or replace its entries)
    OtherLinks,     // a file with more than one name
};

// May anyone but the asker (and root) change what `st` describes, in `role`?
Verdict judge(const struct stat& st, Role role, const Asker& who, Owner owner = Owner::AskerOrRoot);

// What is wrong, for a message: "is not root's", "may be written by other
// users"; empty for Trusted.
QString problem(Verdict verdict, Role role, const Asker& who);

// True when nobody but the asker is in `group` and it is the asker's own:
// a write right for it lets no one else in.
bool groupIsAskersAlone(gid_t group, const Asker& who);

} // namespace trust
