// The one answer to "may anyone else change this?", for the writer and the
// program alike: a table of what stat reports and who asks. The group's
// members are passed in, so every row holds whoever runs the tests, root
// included.

#include "core/trustpolicy.h"

#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// Feeds trust::judge made-up stat records and compares its verdicts, so no real file, owner or
// group is needed. Each table row gives a role, the stat fields, the group's members and the owner
// that is accepted; described() turns the fields into a struct stat, and a trust::Asker hands over
// the members through a callback. A second test asks as root and changes the member list between
// calls. The metatype declarations let the three trust types travel through the test table's
// columns.
Q_DECLARE_METATYPE(trust::Role)
Q_DECLARE_METATYPE(trust::Owner)
Q_DECLARE_METATYPE(trust::Verdict)

namespace {

// The asker's uid and own gid are both 1000, while kSharedGroup is a group that is not the asker's
// own; the rows on group write rights turn on that difference.
constexpr uid_t kUser = 1000;
constexpr gid_t kUsersGroup = 1000;
constexpr uid_t kOther = 1001;
constexpr gid_t kSharedGroup = 100;

// Fields not passed in stay zero. The sticky and setgid bits come in with the rights: S_IFDIR with
// 01777 gives the mode of a sticky folder open to all.
struct stat described(mode_t type, mode_t rights, uid_t owner, gid_t group, nlink_t links) {
    struct stat st {};
    st.st_mode = type | rights;
    st.st_uid = owner;
    st.st_gid = group;
    st.st_nlink = links;
    return st;
}

} // namespace

class TestTrustPolicy : public QObject {
    Q_OBJECT

private slots:
    // Neighbouring rows often differ in one input only, so a changed verdict points at the rule
    // that moved.
    void whoElseMayChangeIt_data() {
        QTest::addColumn<trust::Role>("role");
        QTest::addColumn<int>("type"); // S_IFREG, S_IFDIR, S_IFLNK
        QTest::addColumn<int>("rights");
        QTest::addColumn<uid_t>("owner");
        QTest::addColumn<gid_t>("group");
        QTest::addColumn<int>("links");
        QTest::addColumn<QList<uid_t>>("members"); // of the group
        QTest::addColumn<trust::Owner>("whose");
        QTest::addColumn<trust::Verdict>("verdict");
        using trust::Owner;
        using trust::Role;
        using trust::Verdict;
        const QList<uid_t> alone{kUser};
        const QList<uid_t> shared{kUser, kOther};
        const int file = S_IFREG;
        const int dir = S_IFDIR;
        const int link = S_IFLNK;
        QTest::newRow("the user's own file") << Role::File << file << 0644 << kUser << kUsersGroup << 1 << alone
                                             << Owner::AskerOrRoot << Verdict::Trusted;
        // The casts on 0 are needed: QTest checks each value against its column's type, and a
        // plain 0 is an int, not a uid_t or gid_t.
        QTest::newRow("root's file") << Role::File << file << 0644 << uid_t(0) << gid_t(0) << 1 << alone
                                     << Owner::AskerOrRoot << Verdict::Trusted;
        // Same record as the row before; only the accepted owner changes, from AskerOrRoot to
        // Asker.
        QTest::newRow("root's file where it must be the user's alone")
            << Role::File << file << 0644 << uid_t(0) << gid_t(0) << 1 << alone << Owner::Asker << Verdict::OtherOwner;
        QTest::newRow("another user's file") << Role::File << file << 0644 << kOther << kUsersGroup << 1 << alone
                                             << Owner::AskerOrRoot << Verdict::OtherOwner;
        QTest::newRow("a file its group may write, the user alone in the group")
            << Role::File << file << 0664 << kUser << kUsersGroup << 1 << alone << Owner::Asker << Verdict::Trusted;
        QTest::newRow("a file its group may write, another user in the group")
            << Role::File << file << 0664 << kUser << kUsersGroup << 1 << shared << Owner::Asker
            << Verdict::OthersMayWrite;
        // An empty member list does not count as nobody: group 100 is not the asker's own 1000, so
        // the group write bit in 0664 alone decides.
        QTest::newRow("a file a group not the user's own may write, with no one listed in it")
            << Role::File << file << 0664 << kUser << kSharedGroup << 1 << QList<uid_t>{} << Owner::Asker
            << Verdict::OthersMayWrite;
        // In 0646 the group may only read; the write bit for all others (02) gives the verdict,
        // though the user is alone in the group.
        QTest::newRow("a file every user may write") << Role::File << file << 0646 << kUser << kUsersGroup << 1 << alone
                                                     << Owner::Asker << Verdict::OthersMayWrite;
        QTest::newRow("a file with a second hard link")
            << Role::File << file << 0644 << kUser << kUsersGroup << 2 << alone << Owner::Asker << Verdict::OtherLinks;
        QTest::newRow("a folder where a file is wanted")
            << Role::File << dir << 0755 << kUser << kUsersGroup << 1 << alone << Owner::Asker << Verdict::WrongKind;
        // In a sticky folder only the owner of an entry, the folder's owner or root may rename or
        // remove it, so others cannot swap the next step of the path. The link count of 2 is no
        // fault in a folder, unlike in a file.
        QTest::newRow("a folder every user may write, sticky, on the way")
            << Role::Passage << dir << 01777 << uid_t(0) << gid_t(0) << 2 << alone << Owner::AskerOrRoot
            << Verdict::Trusted;
        // As the last folder the same record fails: sticky or not, others can still add entries of
        // their own.
        QTest::newRow("a folder every user may write, sticky, the last one")
            << Role::Folder << dir << 01777 << uid_t(0) << gid_t(0) << 2 << alone << Owner::AskerOrRoot
            << Verdict::OthersMayWrite;
        QTest::newRow("a folder every user may write, not sticky, on the way")
            << Role::Passage << dir << 0777 << uid_t(0) << gid_t(0) << 2 << alone << Owner::AskerOrRoot
            << Verdict::OthersMayWrite;
        QTest::newRow("a family folder of a group of several, on the way")
            << Role::Passage << dir << 02775 << uid_t(0) << kSharedGroup << 2 << shared << Owner::AskerOrRoot
            << Verdict::OthersMayWrite;
        QTest::newRow("the user's folder of the user's own group, alone in it")
            << Role::Folder << dir << 0770 << kUser << kUsersGroup << 2 << alone << Owner::Asker << Verdict::Trusted;
        QTest::newRow("the user's folder of the user's own group, with another in it")
            << Role::Folder << dir << 0770 << kUser << kUsersGroup << 2 << shared << Owner::Asker
            << Verdict::OthersMayWrite;
        // The sticky bit does not help here, since the folder's owner may still rename or remove
        // what is in it.
        QTest::newRow("another user's sticky folder on the way")
            << Role::Passage << dir << 01777 << kOther << kUsersGroup << 2 << alone << Owner::AskerOrRoot
            << Verdict::OtherOwner;
        // Neither 0777 nor the second group member counts for a link; its kind and owner decide.
        QTest::newRow("the user's symlink, whose rights say nothing")
            << Role::Link << link << 0777 << kUser << kUsersGroup << 1 << shared << Owner::AskerOrRoot
            << Verdict::Trusted;
        QTest::newRow("root's symlink") << Role::Link << link << 0777 << uid_t(0) << gid_t(0) << 1 << alone
                                        << Owner::AskerOrRoot << Verdict::Trusted;
        QTest::newRow("another user's symlink") << Role::Link << link << 0777 << kOther << kUsersGroup << 1 << alone
                                                << Owner::AskerOrRoot << Verdict::OtherOwner;
        QTest::newRow("a file where a symlink is looked at") << Role::Link << file << 0644 << kUser << kUsersGroup << 1
                                                             << alone << Owner::AskerOrRoot << Verdict::WrongKind;
    }
    void whoElseMayChangeIt() {
        QFETCH(trust::Role, role);
        QFETCH(int, type);
        QFETCH(int, rights);
        QFETCH(uid_t, owner);
        QFETCH(gid_t, group);
        QFETCH(int, links);
        QFETCH(QList<uid_t>, members);
        QFETCH(trust::Owner, whose);
        QFETCH(trust::Verdict, verdict);
        // The callback ignores which group it is asked about and returns the row's members.
        const trust::Asker user{kUser, kUsersGroup, [&](gid_t) { return members; }};
        const struct stat st = described(mode_t(type), mode_t(rights), owner, group, nlink_t(links));
        QCOMPARE(trust::judge(st, role, user, whose), verdict);
    }

    // Root asks for the hooks' files: root's own group with nobody else in
    // it is root's alone, a group with users in it is not.
    void rootsGroupCountsOnlyWithNoOneElseInIt() {
        // Captured by reference below, so changing this list changes what the same asker reports
        // at the next judge call.
        QList<uid_t> members{0};
        const trust::Asker root{0, 0, [&](gid_t) { return members; }};
        const struct stat log = described(S_IFREG, 0664, 0, 0, 1);
        QCOMPARE(trust::judge(log, trust::Role::File, root), trust::Verdict::Trusted);
        members.append(kOther);
        QCOMPARE(trust::judge(log, trust::Role::File, root), trust::Verdict::OthersMayWrite);
        // Even with only root listed, group 30 is not root's own group 0, so 0664 still gives
        // OthersMayWrite.
        const struct stat dialGroups = described(S_IFREG, 0664, 0, 30, 1);
        members = {0};
        QCOMPARE(trust::judge(dialGroups, trust::Role::File, root), trust::Verdict::OthersMayWrite);
    }
};

QTEST_GUILESS_MAIN(TestTrustPolicy)
#include "test_trustpolicy.moc"
