// The modem log on a machine several people share. A log that is not the
// user's alone is read where it lies, never renamed or removed, and every
// user pointed at it counts the connections to the numbers they chose; a
// symlink or a file another user could put in place leads nowhere. Each user
// is a real user id (the program run through setpriv) in a scratch tree.

#include "fakeservices.h"
#include "history/inputs.h"
#include "history/roadrecord.h"
#include "history_support.h"
#include "programhome.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr uid_t kAlice = 2001;
constexpr uid_t kBob = 2002;
const QString kAliceNumber = u"0111"_s;
const QString kBobNumber = u"0222"_s;
const QString kToday = u"1998-01-20"_s;

// One connection of 10 January 1998 to `number`, from `from` to `to`.
QStringList connection(const QString& number, const QString& from, const QString& to) {
    const QString day = u"01-10-1998 "_s;
    return {dialLine(day + from, u"DT"_s + number + u"<cr>"_s), connectLine(day + from), cutLine(day + to)};
}

bool own(const QString& path, uid_t uid) {
    return ::lchown(QFile::encodeName(path).constData(), uid, uid) == 0;
}

bool setMode(const QString& path, mode_t mode) {
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// Everything under `path` becomes the user's.
bool ownTree(const QString& path, uid_t uid) {
    if (!own(path, uid))
        return false;
    const QFileInfo info(path);
    if (!info.isDir() || info.isSymLink())
        return true;
    for (const QString& name : QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        if (!ownTree(path + u'/' + name, uid))
            return false;
    return true;
}

struct Report {
    int status = -1;
    qint64 seconds = -1;
    QStringList messages;
    QByteArray errors;
};

// A user of the machine: a home of their own and the number they chose.
class User {
public:
    User(uid_t uid, const QString& modem, const QString& number) : uid_(uid) {
        QVERIFY(home_.writeSettings({.modem = modem, .telno = number}));
        // The scratch home lies in a folder of root's; only the user may change it.
        QVERIFY(ownTree(home_.root(), uid));
        QVERIFY(setMode(home_.root(), 0700));
    }
    const ProgramHome& home() const { return home_; }

    Report report(const QHash<QString, QString>& environment = {}) const {
        const QString setpriv = QStandardPaths::findExecutable(u"setpriv"_s);
        const QString id = QString::number(uid_);
        const ProgramRun run =
            home_.run({u"--reuid="_s + id, u"--regid="_s + id, u"--clear-groups"_s, programBinary(), u"--json"_s,
                       u"--today"_s, kToday},
                      {.unset = {u"XDG_RUNTIME_DIR"_s}, .set = withHome(environment), .launcher = setpriv});
        Report r{run.status, -1, {}, run.errors};
        const QJsonObject json = QJsonDocument::fromJson(run.output).object();
        r.seconds = json.value(u"total_seconds"_s).toInteger(-1);
        for (const QJsonValue& m : json.value(u"messages"_s).toArray())
            r.messages << m.toString();
        return r;
    }

private:
    QHash<QString, QString> withHome(QHash<QString, QString> environment) const {
        environment.insert(u"HOME"_s, home_.root());
        return environment;
    }
    uid_t uid_;
    ProgramHome home_;
};

} // namespace

class TestSharedLog : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> tree;

    // A folder of the scratch tree, with its owner and rights.
    QString folder(const QString& name, uid_t owner, mode_t mode) {
        const QString path = tree->filePath(name);
        if (!QDir().mkpath(path) || !own(path, owner) || !setMode(path, mode))
            return {};
        return path;
    }
    // A file of the scratch tree, with its owner and rights.
    static bool place(const QString& path, const QStringList& lines, uid_t owner, mode_t mode = 0644) {
        return writeTextLines(path, lines) && own(path, owner) && setMode(path, mode);
    }

    static User alice(const QString& log) { return User(kAlice, log, kAliceNumber); }

private slots:
    void initTestCase() {
        if (::geteuid() != 0)
            QSKIP("needs root to run the program as other users");
        if (QStandardPaths::findExecutable(u"setpriv"_s).isEmpty())
            QSKIP("setpriv is not installed");
    }
    void init() {
        tree = std::make_unique<QTemporaryDir>();
        QVERIFY(tree->isValid());
        // Every user may pass through the tree; only root may change it.
        QVERIFY(setMode(tree->path(), 0755));
    }

    // The hooks' log: root's, in root's folder. Neither user's reading takes
    // a connection away from the other; each is billed only for their own
    // number, once however often they look, and the log stays as root wrote it.
    void everyUserCountsTheirOwnConnectionsInTheSystemLog() {
        const QString dir = folder(u"log"_s, 0, 0755);
        const QString log = dir + u"/modemlog.txt"_s;
        const QStringList first = connection(kAliceNumber, u"10:00:00"_s, u"10:30:00"_s) +
                                  connection(kBobNumber, u"11:00:00"_s, u"11:20:00"_s);
        QVERIFY(place(log, first, 0));
        const User alice(kAlice, log, kAliceNumber);
        const User bob(kBob, log, kBobNumber);

        for (int i = 0; i < 2; ++i) {
            const Report a = alice.report();
            QCOMPARE(a.status, 0);
            QCOMPARE(a.seconds, 1800);
            QCOMPARE(a.messages, QStringList());
        }
        const Report b = bob.report();
        QCOMPARE(b.status, 0);
        QCOMPARE(b.seconds, 1200);

        // Root writes on; each user gets just what is new.
        const QStringList second = connection(kAliceNumber, u"12:00:00"_s, u"12:10:00"_s);
        QFile more(log);
        QVERIFY(more.open(QIODevice::Append));
        QVERIFY(more.write(cp932Lines(second)) > 0);
        more.close();
        QCOMPARE(alice.report().seconds, 2400);
        QCOMPARE(bob.report().seconds, 1200);
        QCOMPARE(fileLines(log), first + second);
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{u"modemlog.txt"_s});
        // Each user's archive holds the log's lines once.
        QCOMPARE(fileLines(alice.home().archive()), first + second);
        QCOMPARE(fileLines(bob.home().archive()), first + second);
    }

    // Root's own reading (a cron alert) of the hooks' log leaves it to the
    // users who dial, although root could take it aside: whatever
    // configuration root's copy finds, a log every user may read is theirs.
    void rootLeavesTheHooksLogToEveryone_data() {
        QTest::addColumn<QString>("confLog"); // what the configuration root's copy finds names
        QTest::newRow("the configuration names the log") << u"log"_s;
        QTest::newRow("the configuration names another log") << u"other"_s;
        QTest::newRow("there is no configuration") << QString();
    }
    void rootLeavesTheHooksLogToEveryone() {
        QFETCH(QString, confLog);
        const QString dir = folder(u"log"_s, 0, 0755);
        const QString log = dir + u"/modemlog.txt"_s;
        const QStringList lines = connection(kAliceNumber, u"10:00:00"_s, u"10:30:00"_s);
        QVERIFY(place(log, lines, 0));
        const QString conf = tree->filePath(u"modemlog.conf"_s);
        if (!confLog.isEmpty())
            QVERIFY(place(conf, {u"log="_s + (confLog == u"log"_s ? log : dir + u"/other.txt"_s)}, 0));
        const User root(0, log, kAliceNumber);
        const Report r = root.report({{u"DOZU32_MODEMLOG_CONF"_s, conf}});
        QCOMPARE(r.seconds, 1800);
        QCOMPARE(fileLines(log), lines);
        QVERIFY(!QFile::exists(takenPath(log)));
        QCOMPARE(alice(log).report().seconds, 1800);
    }

    // Who may change the log decides its road: only the user's own log in a
    // folder only the user may change is taken aside and removed once read;
    // any other is read where it lies and counted once, with no message.
    void aLogThatIsNotTheUsersAloneIsReadWhereItLies_data() {
        QTest::addColumn<uid_t>("logOwner");
        QTest::addColumn<QString>("folderOwner"); // "root", "alice", "bob"
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<bool>("removed");
        QTest::newRow("the user's own log in a folder only the user may change")
            << kAlice << u"alice"_s << 0700 << true;
        QTest::newRow("another user's log in the user's own folder") << kBob << u"alice"_s << 0700 << false;
        QTest::newRow("the user's own log in a folder every user may write") << kAlice << u"root"_s << 01777 << false;
        QTest::newRow("the user's own log in another user's folder") << kAlice << u"bob"_s << 0755 << false;
        QTest::newRow("the user's own log in a folder of a group of several") << kAlice << u"alice"_s << 0770 << false;
        QTest::newRow("the user's own log in the user's own folder every user may write")
            << kAlice << u"alice"_s << 0777 << false;
    }
    void aLogThatIsNotTheUsersAloneIsReadWhereItLies() {
        QFETCH(uid_t, logOwner);
        QFETCH(QString, folderOwner);
        QFETCH(int, folderMode);
        QFETCH(bool, removed);
        const uid_t owner = folderOwner == u"alice"_s ? kAlice : folderOwner == u"bob"_s ? kBob : 0;
        const QString dir = folder(u"dialer"_s, owner, mode_t(folderMode));
        // A group the user shares with another.
        if (folderMode & 020)
            QCOMPARE(::chown(QFile::encodeName(dir).constData(), owner, 0), 0);
        const QString log = dir + u"/modem.log"_s;
        const QStringList lines = connection(kAliceNumber, u"10:00:00"_s, u"10:30:00"_s);
        QVERIFY(place(log, lines, logOwner));
        const User alice(kAlice, log, kAliceNumber);
        for (int i = 0; i < 2; ++i) {
            const Report r = alice.report();
            QCOMPARE(r.status, 0);
            QCOMPARE(r.seconds, 1800);
            QCOMPARE(r.messages, QStringList());
        }
        QCOMPARE(!QFile::exists(log), removed);
        QVERIFY(!QFile::exists(takenPath(log)));
        QCOMPARE(fileLines(alice.home().archive()), lines);
    }

    // A symlink at the log's path that another user could change would lead
    // the program to any file of the user's (or, run by root from cron, of
    // anyone's) and take it aside, archive and delete it. It is refused with
    // a message, and nothing is read.
    void aLinkAnotherUserCouldChangeIsNeverFollowed_data() {
        QTest::addColumn<uid_t>("reader");
        QTest::addColumn<uid_t>("linkOwner");
        QTest::addColumn<int>("folderMode");
        QTest::newRow("another user's link in a folder every user may write") << kAlice << kBob << 01777;
        QTest::newRow("the user's own link in a folder every user may write") << kAlice << kAlice << 01777;
        QTest::newRow("a dialling user's link read by root's cron run") << uid_t(0) << kBob << 01777;
    }
    void aLinkAnotherUserCouldChangeIsNeverFollowed() {
        QFETCH(uid_t, reader);
        QFETCH(uid_t, linkOwner);
        QFETCH(int, folderMode);
        const QString shared = folder(u"shared"_s, 0, mode_t(folderMode));
        // The reader's own file, in a folder of theirs alone: what the
        // whole road would take aside, archive and delete.
        const QString mine = folder(u"mine"_s, reader, 0700);
        const QString letter = mine + u"/letter.txt"_s;
        const QStringList text = connection(kAliceNumber, u"10:00:00"_s, u"13:00:00"_s);
        QVERIFY(place(letter, text, reader, 0600));
        const QString link = shared + u"/modem.log"_s;
        QVERIFY(QFile::link(letter, link));
        QVERIFY(own(link, linkOwner));

        const User user(reader, link, kAliceNumber);
        const Report r = user.report();
        QCOMPARE(r.seconds, 0);
        QCOMPARE(r.messages, QStringList{untrustedLinkMessage(link)});
        QCOMPARE(fileLines(letter), text);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QDir(mine).entryList(QDir::Files | QDir::Hidden), QStringList{u"letter.txt"_s});
        QCOMPARE(fileLines(user.home().archive()), QStringList());
    }

    // A family folder the users share (root:users 2775): another user may
    // put anything in the place of a folder in it. A symlink there that
    // leads to the user's private folder, anywhere on the way to the log,
    // is refused with the message; nothing is read, taken aside or deleted.
    void aLinkOnTheWayIsJudgedAsTheLastOneIs_data() {
        QTest::addColumn<uid_t>("linkOwner");
        QTest::newRow("another user's link in the family folder") << kBob;
        QTest::newRow("the user's own link in the family folder") << kAlice;
        QTest::newRow("root's link in the family folder") << uid_t(0);
    }
    void aLinkOnTheWayIsJudgedAsTheLastOneIs() {
        QFETCH(uid_t, linkOwner);
        const QString family = folder(u"family"_s, 0, 02775);
        QVERIFY(!family.isEmpty());
        QCOMPARE(::chown(QFile::encodeName(family).constData(), 0, 100), 0); // users
        QVERIFY(setMode(family, 02775));
        const QString mine = folder(u"private"_s, kAlice, 0700);
        const QString letter = mine + u"/modem.log"_s;
        const QStringList text = connection(kAliceNumber, u"10:00:00"_s, u"13:00:00"_s);
        QVERIFY(place(letter, text, kAlice, 0600));
        const QString link = family + u"/dialup"_s;
        QVERIFY(QFile::link(mine, link));
        QVERIFY(own(link, linkOwner));

        const User alice(kAlice, link + u"/modem.log"_s, kAliceNumber);
        const Report r = alice.report();
        QCOMPARE(r.seconds, 0);
        QCOMPARE(r.messages, QStringList{untrustedLinkMessage(link)});
        QCOMPARE(fileLines(letter), text);
        QCOMPARE(QDir(mine).entryList(QDir::Files | QDir::Hidden), QStringList{u"modem.log"_s});
        QCOMPARE(fileLines(alice.home().archive()), QStringList());
    }

    // The user's own log in the user's own folder, but below the family
    // folder: another user could put something else in that folder's place,
    // so the log is read where it lies and never taken aside or deleted.
    void aLogBelowAFolderOthersMayWriteIsReadWhereItLies() {
        const QString family = folder(u"family"_s, 0, 02775);
        QVERIFY(!family.isEmpty());
        QCOMPARE(::chown(QFile::encodeName(family).constData(), 0, 100), 0);
        QVERIFY(setMode(family, 02775));
        const QString dialup = folder(u"family/dialup"_s, kAlice, 0700);
        const QString log = dialup + u"/modem.log"_s;
        const QStringList lines = connection(kAliceNumber, u"10:00:00"_s, u"10:30:00"_s);
        QVERIFY(place(log, lines, kAlice, 0600));
        const User alice(kAlice, log, kAliceNumber);
        const Report r = alice.report();
        QCOMPARE(r.messages, QStringList());
        QCOMPARE(r.seconds, 1800);
        QCOMPARE(fileLines(log), lines);
        QVERIFY(!QFile::exists(takenPath(log)));
    }

    // Root's link to a folder, in root's own folder on the way, is followed.
    void aTrustedLinkOnTheWayIsFollowed() {
        const QString dir = folder(u"log"_s, 0, 0755);
        const QString log = dir + u"/modemlog.txt"_s;
        QVERIFY(place(log, connection(kAliceNumber, u"10:00:00"_s, u"10:30:00"_s), 0));
        const QString system = folder(u"system"_s, 0, 0755);
        const QString link = system + u"/dozu32"_s;
        QVERIFY(QFile::link(dir, link));
        const User alice(kAlice, link + u"/modemlog.txt"_s, kAliceNumber);
        const Report r = alice.report();
        QCOMPARE(r.messages, QStringList());
        QCOMPARE(r.seconds, 1800);
        QVERIFY(QFile::exists(log));
    }

    // The user's link in a folder of their own to root's log is followed.
    void aLinkOnlyTheUserMayChangeIsFollowed() {
        const QString dir = folder(u"log"_s, 0, 0755);
        const QString log = dir + u"/modemlog.txt"_s;
        QVERIFY(place(log, connection(kAliceNumber, u"10:00:00"_s, u"10:30:00"_s), 0));
        const User alice(kAlice, QString(), kAliceNumber);
        const QString link = alice.home().path(u"modem.log"_s);
        QVERIFY(QFile::link(log, link));
        QVERIFY(own(link, kAlice));
        const User linked(kAlice, link, kAliceNumber);
        const Report r = linked.report();
        QCOMPARE(r.messages, QStringList());
        QCOMPARE(r.seconds, 1800);
        QVERIFY(QFile::exists(log));
    }

    // Another user plants a made-up connection at the name a log is taken
    // aside to, beside a log in a folder every user may write: it is never
    // read, and never touched.
    void aFilePlantedAtTheTakenNameIsNeverRead() {
        const QString shared = folder(u"shared"_s, 0, 01777);
        const QString log = shared + u"/modem.log"_s;
        const QStringList real = connection(kAliceNumber, u"10:00:00"_s, u"10:30:00"_s);
        QVERIFY(place(log, real, kAlice));
        const QStringList forged = connection(kAliceNumber, u"14:00:00"_s, u"17:00:00"_s);
        QVERIFY(place(takenPath(log), forged, kBob));
        const User alice(kAlice, log, kAliceNumber);
        const Report r = alice.report();
        QCOMPARE(r.seconds, 1800);
        QCOMPARE(fileLines(takenPath(log)), forged);
        QCOMPARE(fileLines(log), real);
        QCOMPARE(fileLines(alice.home().archive()), real);
    }
};

QTEST_GUILESS_MAIN(TestSharedLog)
#include "test_sharedlog.moc"
