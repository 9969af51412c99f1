/*
 * Judges a stat record against an asker: a user id, a group id and a function that lists a group's
 * members. judge checks kind, owner, write bits and link count in that order and returns the first
 * failure, which problem turns into words. It asks for members only when the group write bit has
 * to be weighed.
 */
#include "core/trustpolicy.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace trust {

QList<uid_t> systemGroupMembers(gid_t group) {
    QList<uid_t> members;
    const auto add = [&](uid_t uid) {
        if (!members.contains(uid))
            members.append(uid);
    };
    if (const struct group* g = ::getgrgid(group); g && g->gr_mem)
        for (char** name = g->gr_mem; *name; ++name) {
            // A member the user database does not know is nobody we can
            // tell from anyone: counted as another user.
            const struct passwd* p = ::getpwnam(*name);
            add(p ? p->pw_uid : uid_t(-1));
        }
    ::setpwent();
    // Accounts having this as their primary group are often absent from the group's own list,
    // hence the second pass.
    while (const struct passwd* p = ::getpwent())
        if (p->pw_gid == group)
            add(p->pw_uid);
    ::endpwent();
    return members;
}

Asker currentAsker() {
    return {::geteuid(), ::getegid(), systemGroupMembers};
}

Asker rootAsker() {
    return {0, 0, systemGroupMembers};
}

// For uid 1000, members {1000} give true and {1000, 1001} false; the id -1 of an unknown name also
// gives false.
bool groupIsAskersAlone(gid_t group, const Asker& who) {
    if (group != who.gid || !who.members)
        return false;
    for (uid_t member : who.members(group))
        if (member != who.uid)
            return false;
    return true;
}

namespace {

bool othersMayWrite(const struct stat& st, const Asker& who) {
    if (st.st_mode & S_IWOTH)
        return true;
    return (st.st_mode & S_IWGRP) && !groupIsAskersAlone(st.st_gid, who);
}

} // namespace

Verdict judge(const struct stat& st, Role role, const Asker& who, Owner owner) {
    const bool kind = role == Role::File   ? S_ISREG(st.st_mode)
                      : role == Role::Link ? S_ISLNK(st.st_mode)
                                           : S_ISDIR(st.st_mode);
    if (!kind)
        return Verdict::WrongKind;
    if (st.st_uid != who.uid && (owner == Owner::Asker || st.st_uid != 0))
        return Verdict::OtherOwner;
    // Linux ignores a symlink's own permission bits, so the tests below would say nothing about
    // it.
    if (role == Role::Link)
        return Verdict::Trusted;
    // In a sticky folder users can't rename or remove each other's entries, so mode 1777 passes
    // for a Passage only.
    if (othersMayWrite(st, who) && !(role == Role::Passage && (st.st_mode & S_ISVTX)))
        return Verdict::OthersMayWrite;
    // A count above 1 means the same content is reachable under another name.
    if (role == Role::File && st.st_nlink != 1)
        return Verdict::OtherLinks;
    return Verdict::Trusted;
}

QString problem(Verdict verdict, Role role, const Asker& who) {
    switch (verdict) {
    case Verdict::Trusted:
        return {};
    case Verdict::WrongKind:
        return role == Role::File   ? QStringLiteral("is not a regular file")
               : role == Role::Link ? QStringLiteral("is not a symlink")
                                    : QStringLiteral("is not a folder");
    case Verdict::OtherOwner:
        return who.uid == 0 ? QStringLiteral("is not root's") : QStringLiteral("is neither root's nor the user's");
    case Verdict::OthersMayWrite:
        return QStringLiteral("may be written by other users");
    case Verdict::OtherLinks:
        return QStringLiteral("has other hard links");
    }
    return {};
}

} // namespace trust
