// The program's files against odd inputs and a second running copy. The two
// inputs, the modem log and the other program's file, when they are not what
// they should be: one of the program's own files (by its path, through a
// symlink, as a hard link), or no regular file at all (a FIFO, a device, a
// directory, a socket, a file of one endless line). Nothing is lost, nothing
// hangs, and memory stays small. A history behind a symlink stays behind it.
// The lock is never held while a message box is open, and a copy that cannot
// get it says so and changes nothing.

#include "app/report.h"
#include "app/startup.h"
#include "core/codec.h"
#include "core/files.h"
#include "core/programfiles.h"
#include "fakeservices.h"
#include "history/inputs.h"
#include "history/msnlog.h"
#include "history/phone.h"
#include "history_support.h"
#include "programhome.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace Qt::Literals::StringLiterals;

namespace {

// `size` bytes from `offset` on, for a file too large to read whole.
QByteArray readPart(const QString& path, qint64 offset, qint64 size) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(offset))
        return {};
    return f.read(size);
}

const QString kNumber = u"0120123456"_s;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

QString historyLine(const QString& day, const QString& from, const QString& to) {
    return historyText(kNumber, u"1997.05."_s + day, from, to);
}

// A modem log line of 3 May 1997.
QString logLine(const QString& time, const QString& event) {
    return logPrefix(u"05-03-1997 "_s + time) + event;
}

QByteArray oneConnectionLog() {
    return cp932Lines({logLine(u"21:00:00"_s, u"受信 : ATDT0120123456<cr>"_s),
                       logLine(u"21:00:20"_s, u"28800 bps で接続が確立しました。"_s),
                       logLine(u"21:40:00"_s, u"切断中です。"_s)});
}

// The other program logged the history's two connections: as the history's
// own file it would strike every line.
QByteArray twoLineHistory() {
    return cp932Lines(
        {historyLine(u"01"_s, u"10:00:00"_s, u"10:30:00"_s), historyLine(u"02"_s, u"11:00:00"_s, u"11:10:00"_s)});
}

bool makeFifo(const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

bool makeSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (name.size() >= qsizetype(sizeof addr.sun_path)) {
        ::close(fd);
        return false;
    }
    std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd); // the socket file stays
    return ok;
}

// A file of one line of `size` zero bytes that takes no room on the disk.
bool makeSparse(const QString& path, qint64 size) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    const bool ok = ::ftruncate(fd, off_t(size)) == 0;
    ::close(fd);
    return ok;
}

bool isThere(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// One user's home for the real program: settings, program directory, a modem
// log and the other program's file outside it.
struct Home : ProgramHome {
    void prepare(const QString& modem, const QString& phone) {
        writeSettings({.modem = modem, .phone = phone, .telno = kNumber});
        writeBytes(history(), twoLineHistory());
        writeBytes(archive(), oneConnectionLog());
    }
};

// Runs `dozu32 --report` in the home, waiting at most `seconds`; a copy that
// does not end by then is killed.
ProgramRun runReport(const Home& home, int seconds) {
    return home.runMeasured({u"--report"_s, u"--today"_s, u"1997-05-20"_s}, seconds);
}

// Holds the program's lock as another running copy would, from its own open
// of the lock file, and lets it go at the latest after `seconds`, so that a
// copy that waits for it without end is let through and shows it.
class OtherCopy {
public:
    OtherCopy(const QString& lockFile, int seconds) {
        fd_ = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
        releaser_ = std::thread([this, seconds] {
            std::unique_lock<std::mutex> lock(mutex_);
            done_.wait_for(lock, std::chrono::seconds(seconds), [this] { return finished_; });
            if (fd_ >= 0)
                ::close(fd_);
        });
    }
    ~OtherCopy() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            finished_ = true;
        }
        done_.notify_all();
        releaser_.join();
    }
    bool held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread releaser_;
};

// Whether the lock is free at this moment: taken and let go at once.
bool lockIsFree(const QString& lockFile) {
    const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// The platform seen by the steps, with a look at the lock each time a message
// box would open.
class ProbingServices final : public ForwardingServices {
public:
    explicit ProbingServices(FakeServices& sv) : ForwardingServices(sv), sv_(sv) {}
    void message(const QString& text, Icon icon) override {
        freeAtMessage.append(lockIsFree(lockFile(sv_)));
        sv_.message(text, icon);
    }
    QList<bool> freeAtMessage;

private:
    FakeServices& sv_;
};

enum class Input { Modem, Phone };

// How an input path reaches a file of the program.
enum class Way { SamePath, Symlink, HardLink, DotDot, NotYetThroughLinkedDir };

} // namespace

Q_DECLARE_METATYPE(Input)
Q_DECLARE_METATYPE(Way)

class TestInputSafety : public QObject {
    Q_OBJECT
private slots:
    void aProgramFileIsNoInput_data();
    void aProgramFileIsNoInput();
    void anArchiveIsNeverCopiedIntoItself();
    void anOddFileIsNoInput_data();
    void anOddFileIsNoInput();
    void aLongLineCountsAsOneLine_data();
    void aLongLineCountsAsOneLine();
    void aSymlinkedHistoryStaysASymlink_data();
    void aSymlinkedHistoryStaysASymlink();
    void noMessageBoxIsOpenWhileTheLockIsHeld_data();
    void noMessageBoxIsOpenWhileTheLockIsHeld();
    void aCopyThatCannotGetTheLockChangesNothing_data();
    void aCopyThatCannotGetTheLockChangesNothing();
    void aReportThatCannotGetTheLockExitsWith3();
    void theLockFileIsNotFollowedThroughASymlink();
};

void TestInputSafety::aProgramFileIsNoInput_data() {
    QTest::addColumn<Input>("input");
    QTest::addColumn<QString>("target"); // a name in the program directory, or "phone" / "settings"
    QTest::addColumn<Way>("way");
    const auto M = Input::Modem;
    const auto P = Input::Phone;
    QTest::newRow("a modem log that is the history by its own path") << M << u"msnlog.txt"_s << Way::SamePath;
    QTest::newRow("a modem log that is the history through a symlink") << M << u"msnlog.txt"_s << Way::Symlink;
    QTest::newRow("a modem log that is the history as a hard link") << M << u"msnlog.txt"_s << Way::HardLink;
    QTest::newRow("a modem log that is the archive by its own path") << M << u"modemlog.bak"_s << Way::SamePath;
    QTest::newRow("a modem log that is the archive as a hard link") << M << u"modemlog.bak"_s << Way::HardLink;
    QTest::newRow("a modem log that is the archive by a path through ..") << M << u"modemlog.bak"_s << Way::DotDot;
    QTest::newRow("a modem log that is the set-aside history, not made yet, through a linked directory")
        << M << u"msnlog.bak"_s << Way::NotYetThroughLinkedDir;
    QTest::newRow("a modem log that is the lock file") << M << u".dozu32.lock"_s << Way::SamePath;
    QTest::newRow("a modem log that is the other program's file") << M << u"phone"_s << Way::SamePath;
    QTest::newRow("a modem log that is the other program's file as a hard link") << M << u"phone"_s << Way::HardLink;
    QTest::newRow("a modem log that is the settings file through a symlink") << M << u"settings"_s << Way::Symlink;
    QTest::newRow("an other program's file that is the history by its own path")
        << P << u"msnlog.txt"_s << Way::SamePath;
    QTest::newRow("an other program's file that is the history through a symlink")
        << P << u"msnlog.txt"_s << Way::Symlink;
    QTest::newRow("an other program's file that is the history as a hard link")
        << P << u"msnlog.txt"_s << Way::HardLink;
    QTest::newRow("an other program's file that is the archive") << P << u"modemlog.bak"_s << Way::SamePath;
    QTest::newRow("an other program's file that is the set-aside history") << P << u"msnlog.bak"_s << Way::SamePath;
}

void TestInputSafety::aProgramFileIsNoInput() {
    QFETCH(Input, input);
    QFETCH(QString, target);
    QFETCH(Way, way);

    FakeServices sv;
    QTemporaryDir outside; // the user's own folder, beside the program directory
    sv.store.write(u"user"_s, u"verreg"_s, buildVersion());
    sv.store.file = outside.filePath(u"dadu32raz.ini"_s);
    QVERIFY(writeBytes(sv.store.file, "[ini]\r\n"));
    QVERIFY(writeBytes(historyFile(sv), twoLineHistory()));
    QVERIFY(writeBytes(archiveFile(sv), oneConnectionLog()));
    QVERIFY(writeBytes(lockFile(sv), QByteArray()));
    if (target == u"msnlog.bak"_s && way != Way::NotYetThroughLinkedDir)
        QVERIFY(writeBytes(setAsideFile(sv), twoLineHistory()));
    const QString phone = outside.filePath(u"phone.txt"_s);
    QVERIFY(writeBytes(phone, cp932Lines({u"other 1997.05.09(　) 11:02:00～11:06:00"_s})));

    const QString real = target == u"phone"_s ? phone : target == u"settings"_s ? sv.store.file : sv.file(target);
    QString path;
    switch (way) {
    case Way::SamePath:
        path = real;
        break;
    case Way::Symlink:
        path = outside.filePath(u"link"_s);
        QVERIFY(QFile::link(real, path));
        break;
    case Way::HardLink:
        path = outside.filePath(u"hard"_s);
        QCOMPARE(::link(QFile::encodeName(real).constData(), QFile::encodeName(path).constData()), 0);
        break;
    case Way::DotDot:
        QVERIFY(QDir().mkpath(sv.file(u"sub"_s)));
        path = sv.file(u"sub/../"_s) + target;
        break;
    case Way::NotYetThroughLinkedDir:
        QVERIFY(QFile::link(sv.programDir(), outside.filePath(u"dir"_s)));
        path = outside.filePath(u"dir/"_s) + target;
        break;
    }

    // Every file as it was, by name.
    const QStringList watched{historyFile(sv), archiveFile(sv), setAsideFile(sv), lockFile(sv), sv.store.file, phone};
    QList<QByteArray> before;
    QList<bool> existed;
    for (const QString& f : watched) {
        before.append(readBytes(f));
        existed.append(isThere(f));
    }

    if (input == Input::Modem) {
        sv.store.write(u"ini"_s, u"modem"_s, path);
        sv.store.write(u"ini"_s, u"phone"_s, phone);
    } else {
        sv.store.write(u"ini"_s, u"phone"_s, path);
    }
    State st;
    startsequence(st, sv);
    QVERIFY(st.connlog.isEmpty());
    QCOMPARE(sv.messageTexts(), QStringList());
    refreshcycle(st, sv);

    for (qsizetype i = 0; i < watched.size(); ++i) {
        QVERIFY2(isThere(watched[i]) == existed[i], qPrintable(watched[i]));
        QVERIFY2(readBytes(watched[i]) == before[i], qPrintable(watched[i]));
    }
    QVERIFY(isThere(path) || way == Way::NotYetThroughLinkedDir);
    // Refused once, by the refresh, naming the path as set.
    QCOMPARE(sv.messageTexts(), QStringList{ownFileMessage({path})});
    QVERIFY(st.connlog.isEmpty());
    QCOMPARE(st.msncount, qint16(2));
    if (input == Input::Phone)
        QCOMPARE(st.phonecount, qint16(0));
}

void TestInputSafety::anArchiveIsNeverCopiedIntoItself() {
    QTemporaryDir dir;
    const QString archive = dir.filePath(u"modemlog.bak"_s);
    QVERIFY(writeBytes(archive, oneConnectionLog()));
    const QString link = dir.filePath(u"link"_s);
    const QString hard = dir.filePath(u"hard"_s);
    QVERIFY(QFile::link(archive, link));
    QCOMPARE(::link(QFile::encodeName(archive).constData(), QFile::encodeName(hard).constData()), 0);
    for (const QString& source : {archive, link, hard}) {
        QVERIFY2(!files::appendFileLines(source, archive), qPrintable(source));
        QVERIFY2(!files::appendFileLines(archive, source), qPrintable(source));
        QCOMPARE(readBytes(archive), oneConnectionLog());
    }
}

void TestInputSafety::anOddFileIsNoInput_data() {
    QTest::addColumn<Input>("input");
    QTest::addColumn<QString>("kind");
    for (const Input input : {Input::Modem, Input::Phone}) {
        const QString who = input == Input::Modem ? u"a modem log"_s : u"an other program's file"_s;
        QTest::newRow(qPrintable(who + u" that is a FIFO nobody writes neither hangs nor goes"_s))
            << input << u"fifo"_s;
        QTest::newRow(qPrintable(who + u" that links to the zero device is not read"_s)) << input << u"zero"_s;
        QTest::newRow(qPrintable(who + u" that is a directory is not read"_s)) << input << u"directory"_s;
        QTest::newRow(qPrintable(who + u" that is a socket is not read"_s)) << input << u"socket"_s;
        QTest::newRow(qPrintable(who + u" of one 2 GB line takes little memory"_s)) << input << u"huge"_s;
    }
}

void TestInputSafety::anOddFileIsNoInput() {
    QFETCH(Input, input);
    QFETCH(QString, kind);
    Home home;
    const QString odd = home.path(u"odd"_s);
    const QString modem = home.path(u"modemlog.txt"_s);
    const QString phone = home.path(u"phone.txt"_s);
    home.prepare(input == Input::Modem ? odd : modem, input == Input::Phone ? odd : phone);
    QVERIFY(writeBytes(modem, oneConnectionLog()));
    // The other program logged nothing of the history's days.
    QVERIFY(writeBytes(phone, cp932Lines({u"other 1997.05.09(　) 11:02:00～11:06:00"_s})));
    constexpr qint64 kHuge = qint64(2) << 30;
    if (kind == u"fifo"_s)
        QVERIFY(makeFifo(odd));
    else if (kind == u"zero"_s)
        QVERIFY(QFile::link(u"/dev/zero"_s, odd));
    else if (kind == u"directory"_s)
        QVERIFY(QDir().mkpath(odd));
    else if (kind == u"socket"_s)
        QVERIFY(makeSocket(odd));
    else
        QVERIFY(makeSparse(odd, kHuge));
    const QByteArray history = readBytes(home.history());
    const QByteArray archive = readBytes(home.archive());

    const ProgramRun run = runReport(home, 120);
    QVERIFY2(run.finished, "the program hung");
    // A modem log that is no file is passed over as a missing one; the other
    // program's file that is none says so, and the report fails. A huge file
    // of one line is a file, only with no line of the other program in it.
    QCOMPARE(run.status, input == Input::Phone && kind != u"huge"_s ? kFailedStatus : 0);
    // Peak memory as a bound only: gigabytes would show far above it.
    const long boundKiB = kSanitized ? 512 * 1024 : 64 * 1024;
    QVERIFY2(run.peakKiB < boundKiB, qPrintable(QString::number(run.peakKiB) + u" KiB"_s));
    qInfo() << "peak resident memory:" << run.peakKiB << "KiB";

    // The message boxes, which the report prints as lines of their own; its
    // notes about the modem log ("dozu32: ...") are not among them.
    QStringList messages;
    for (const QString& l : QString::fromUtf8(run.errors).split(u'\n', Qt::SkipEmptyParts))
        if (!l.startsWith(u"dozu32: "_s))
            messages.append(l);
    if (input == Input::Modem && kind == u"huge"_s) {
        // Scanned (one line, no connection), archived whole, then deleted
        // like any modem log.
        QVERIFY(!isThere(odd));
        const QString archived = home.archive();
        QCOMPARE(QFileInfo(archived).size(), archive.size() + kHuge + 2);
        QCOMPARE(readPart(archived, 0, archive.size()), archive);
        QCOMPARE(readPart(archived, QFileInfo(archived).size() - 4, 4), QByteArray(2, '\0') + "\r\n");
        QCOMPARE(readBytes(home.history()), history);
        QCOMPARE(messages, QStringList());
        return;
    }
    // Never deleted, and the program's files as they would be without it.
    QVERIFY(isThere(odd));
    if (kind == u"huge"_s)
        QCOMPARE(QFileInfo(odd).size(), kHuge);
    if (input == Input::Modem) {
        QCOMPARE(readBytes(home.archive()), archive);
        QCOMPARE(readBytes(home.history()), history);
        QCOMPARE(messages, QStringList());
    } else {
        // The modem log is taken as usual; nothing of the history is struck.
        QCOMPARE(readBytes(home.archive()), archive + oneConnectionLog());
        QVERIFY(readBytes(home.history()).startsWith(history));
        QCOMPARE(splitLines(readBytes(home.history())).size(), 3);
        // An unreadable file is the load's own message; a huge line is read.
        QCOMPARE(messages, kind == u"huge"_s ? QStringList() : QStringList{u"phone.txtがﾛｰﾄﾞできませんでした"_s});
    }
}

void TestInputSafety::aLongLineCountsAsOneLine_data() {
    QTest::addColumn<Input>("input");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("an other program's file of 10000 lines, one of them long, is loaded whole")
        << Input::Phone << 10000 << true;
    QTest::newRow("an other program's file of 10001 lines, one of them long, is too long")
        << Input::Phone << 10001 << false;
    QTest::newRow("a history of 10000 lines, one of them long, is loaded whole and kept byte for byte")
        << Input::Modem << 10000 << true;
}

void TestInputSafety::aLongLineCountsAsOneLine() {
    QFETCH(Input, input);
    QFETCH(int, lines);
    QFETCH(bool, loaded);
    FakeServices sv;
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text << historyLine(u"01"_s, u"10:00:00"_s, QTime(10, 0).addSecs(i + 1).toString(u"HH:mm:ss"_s));
    // A long line in the middle: it is one line of the count.
    QByteArray bytes = cp932Lines(text.mid(0, lines / 2)) + QByteArray(3 * files::kLineBound, 'x') + "\r\n" +
                       cp932Lines(text.mid(lines / 2 + 1));
    const QString file = input == Input::Phone ? sv.file(u"phone.txt"_s) : historyFile(sv);
    QVERIFY(writeBytes(file, bytes));
    State st;
    st.phonepath = sv.file(u"phone.txt"_s);
    if (input == Input::Phone) {
        loadphonelog(st, sv);
        QCOMPARE(st.phonecount, qint16(loaded ? lines : 0));
        if (loaded)
            QCOMPARE(st.phonelines.at(lines / 2).toString(), QString(files::kLineBound, u'x'));
    } else {
        st.phonepath.clear();
        // The de-duplication cannot write the long line back whole, so it
        // leaves the file alone; the load sees the line's start.
        msnlogchk(st, sv);
        QCOMPARE(readBytes(file), bytes);
        loadmsnlog(st, sv);
        QCOMPARE(st.msncount, qint16(loaded ? lines : 0));
        QCOMPARE(st.msnlines[lines / 2], QString(files::kLineBound, u'x'));
    }
    QCOMPARE(sv.messageTexts().isEmpty(), loaded);
}

void TestInputSafety::aSymlinkedHistoryStaysASymlink_data() {
    QTest::addColumn<bool>("strike"); // the rewrite of phonechk, else that of msnlogchk
    QTest::addColumn<QString>("how");
    QTest::newRow("a de-duplication replaces the file an absolute link leads to") << false << u"absolute"_s;
    QTest::newRow("a de-duplication replaces the file a relative link leads to") << false << u"relative"_s;
    QTest::newRow("a de-duplication replaces the file at the end of two links") << false << u"chain"_s;
    QTest::newRow("a strike replaces the file an absolute link leads to") << true << u"absolute"_s;
}

void TestInputSafety::aSymlinkedHistoryStaysASymlink() {
    QFETCH(bool, strike);
    QFETCH(QString, how);
    FakeServices sv;
    QTemporaryDir disk; // the other disk the user moved the history to
    const QString real = disk.filePath(u"history.txt"_s);
    const QString history = historyFile(sv);
    const QList<QByteArray> lines = splitLines(twoLineHistory());
    // A repeated line for the de-duplication, or a line the other program
    // logged for the strike.
    QVERIFY(writeBytes(real, twoLineHistory() + lines[0] + "\r\n"));
    QVERIFY(writeBytes(sv.file(u"phone.txt"_s), cp932Lines({u"other 1997.05.01(　) 10:10:00～10:20:00"_s})));
    QString linkText = real;
    if (how == u"relative"_s)
        linkText = QDir(sv.programDir()).relativeFilePath(real);
    if (how == u"chain"_s) {
        linkText = disk.filePath(u"middle"_s);
        QVERIFY(QFile::link(real, linkText));
    }
    QCOMPARE(::symlink(QFile::encodeName(linkText).constData(), QFile::encodeName(history).constData()), 0);
    // What a rewrite cut off by a crash left beside the real file.
    const QString stale = disk.filePath(u".history.txt.tmp.AbCdEf"_s);
    QVERIFY(writeBytes(stale, "half"));

    State st;
    st.msnlogpath = history;
    st.phonepath = sv.file(u"phone.txt"_s);
    startfilesteps(st, sv); // removes the crash's leftover
    // De-duplicated alone, or in one rewrite with the strike as the refresh
    // runs them.
    PendingRepeats repeats;
    msnlogchk(st, sv, HistoryTable::LeaveEmpty, strike ? &repeats : nullptr);
    if (strike)
        phonechk(st, sv, nullptr, &repeats);
    QVERIFY(!repeats.pending);

    // The link itself is untouched: still a link, with the same text.
    QVERIFY(QFileInfo(history).isSymLink());
    char text[4096];
    const ssize_t n = ::readlink(QFile::encodeName(history).constData(), text, sizeof text);
    QCOMPARE(QByteArray(text, n > 0 ? int(n) : 0), QFile::encodeName(linkText));
    const QByteArray expected = strike ? lines[1] + "\r\n" : twoLineHistory();
    QCOMPARE(readBytes(real), expected);
    QVERIFY(!isThere(stale));
    QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), how == u"chain"_s ? 2 : 1);
    QCOMPARE(QDir(sv.programDir()).entryList({u".*tmp*"_s}, QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(sv.messages.isEmpty());
}

enum class Run3 { Start, Refresh, Rebuild };

void TestInputSafety::noMessageBoxIsOpenWhileTheLockIsHeld_data() {
    QTest::addColumn<int>("when");
    QTest::newRow("the messages of a refresh come once the lock is let go, in their order") << int(Run3::Refresh);
    QTest::newRow("the message of the first de-duplication comes once the lock is let go") << int(Run3::Start);
    QTest::newRow("the version message of a rebuild comes before the lock is taken") << int(Run3::Rebuild);
}

void TestInputSafety::noMessageBoxIsOpenWhileTheLockIsHeld() {
    QFETCH(int, when);
    FakeServices fake;
    ProbingServices sv(fake);
    if (when != int(Run3::Rebuild))
        fake.store.write(u"user"_s, u"verreg"_s, buildVersion());
    QStringList expected;
    State st;
    if (when == int(Run3::Refresh)) {
        // Three messages: a refused modem log, a history too long to load,
        // and an other program's file that cannot be read.
        QStringList history;
        for (int i = 0; i < kHistoryCapacity + 1; ++i)
            history << historyLine(u"01"_s, u"10:00:00"_s, QTime(10, 0).addSecs(i + 1).toString(u"HH:mm:ss"_s));
        QVERIFY(writeBytes(historyFile(fake), cp932Lines(history)));
        QVERIFY(QDir().mkpath(fake.file(u"phone-dir"_s)));
        st.modempath = historyFile(fake);
        st.phonepath = fake.file(u"phone-dir"_s);
        st.refresh = true;
        expected =
            QStringList{ownFileMessage({st.modempath}), u"msnlog.txtを開けませんでした。\r\nパスを確認してください"_s,
                        u"phone.txtがﾛｰﾄﾞできませんでした"_s};
        refreshcycle(st, sv);
    } else if (when == int(Run3::Start)) {
        // A rewrite of the history that fails.
        QVERIFY(writeBytes(historyFile(fake), twoLineHistory() + twoLineHistory()));
        files::setFailHook([](files::Op op, const QString& path) {
            return op == files::Op::Rename && path.endsWith(u"msnlog.txt"_s);
        });
        expected = QStringList{u"msnlog.txt書き込みerror:step by msnlogchk"_s};
        // The start leaves the repeats to the refresh that always follows it.
        startsequence(st, sv);
        refreshcycle(st, sv);
        files::setFailHook({});
    } else {
        QVERIFY(writeBytes(archiveFile(fake), oneConnectionLog()));
        expected = QStringList{versionMessage(u"旧"_s, buildVersion())};
        startsequence(st, sv);
        QCOMPARE(splitLines(readBytes(historyFile(fake))).size(), 1); // rebuilt
    }
    QCOMPARE(fake.messageTexts(), expected);
    QCOMPARE(sv.freeAtMessage, QList<bool>(expected.size(), true));
}

void TestInputSafety::aCopyThatCannotGetTheLockChangesNothing_data() {
    QTest::addColumn<int>("when");
    QTest::newRow("a start runs no file step and says so once") << int(Run3::Start);
    QTest::newRow("a refresh runs no file step, says so, and tries again at the next activation") << int(Run3::Refresh);
    QTest::newRow("a rebuild of a new version runs neither the rebuild nor the start's steps, stamps nothing")
        << int(Run3::Rebuild);
}

void TestInputSafety::aCopyThatCannotGetTheLockChangesNothing() {
    QFETCH(int, when);
    FakeServices sv;
    if (when != int(Run3::Rebuild))
        sv.store.write(u"user"_s, u"verreg"_s, buildVersion());
    // Work for every step: a modem log, a repeated history line, an archive.
    const QString modem = sv.file(u"modem.log"_s);
    QVERIFY(writeBytes(modem, oneConnectionLog()));
    QVERIFY(writeBytes(historyFile(sv), twoLineHistory() + twoLineHistory()));
    QVERIFY(writeBytes(archiveFile(sv), oneConnectionLog()));
    sv.store.write(u"ini"_s, u"modem"_s, modem);
    const QStringList names{u"msnlog.txt"_s, u"modemlog.bak"_s, u"modem.log"_s};
    QList<QByteArray> before;
    for (const QString& n : names)
        before.append(readBytes(sv.file(n)));

    OtherCopy other(lockFile(sv), 30);
    QVERIFY(other.held());
    State st;
    bool done;
    if (when == int(Run3::Refresh)) {
        st.modempath = modem;
        st.refresh = true;
        done = refreshcycle(st, sv);
        QVERIFY(st.refresh);
    } else {
        done = startsequence(st, sv);
    }
    QVERIFY(!done);
    for (qsizetype i = 0; i < names.size(); ++i)
        QVERIFY2(readBytes(sv.file(names[i])) == before[i], qPrintable(names[i]));
    QStringList expected{QString::fromUtf16(kBusyMessage)};
    if (when == int(Run3::Rebuild))
        expected.prepend(versionMessage(u"旧"_s, buildVersion()));
    QCOMPARE(sv.messageTexts(), expected);
    QVERIFY(st.connlog.isEmpty());
    if (when == int(Run3::Rebuild))
        QVERIFY(!sv.store.contains(u"user"_s, u"verreg"_s));
}

void TestInputSafety::aReportThatCannotGetTheLockExitsWith3() {
    Home home;
    const QString modem = home.path(u"modemlog.txt"_s);
    home.prepare(modem, QString());
    QVERIFY(writeBytes(modem, oneConnectionLog()));
    const QStringList files{home.history(), home.archive(), modem};
    QList<QByteArray> before;
    for (const QString& f : files)
        before.append(readBytes(f));

    OtherCopy other(home.lock(), 60);
    QVERIFY(other.held());
    const ProgramRun run = runReport(home, 90);
    QVERIFY2(run.finished, "the report waited for the lock without end");
    QCOMPARE(run.status, kBusyStatus);
    QCOMPARE(run.output, QByteArray());
    // Its notes on the modem log come before the file steps; then the one line.
    QStringList lines = QString::fromUtf8(run.errors).split(u'\n', Qt::SkipEmptyParts);
    lines.removeIf([](const QString& l) { return l.startsWith(u"dozu32: "_s); });
    QCOMPARE(lines, QStringList{QString::fromUtf16(kBusyMessage)});
    for (qsizetype i = 0; i < files.size(); ++i)
        QVERIFY2(readBytes(files[i]) == before[i], qPrintable(files[i]));
}

void TestInputSafety::theLockFileIsNotFollowedThroughASymlink() {
    FakeServices sv;
    sv.store.write(u"user"_s, u"verreg"_s, buildVersion());
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(u"made-by-the-lock"_s);
    QVERIFY(QFile::link(target, lockFile(sv)));
    const QString modem = sv.file(u"modem.log"_s);
    QVERIFY(writeBytes(modem, oneConnectionLog()));
    sv.store.write(u"ini"_s, u"modem"_s, modem);
    State st;
    // A lock that cannot be had counts as held by another copy: nothing was
    // made where the link points, and no step ran unlocked. The message says
    // why instead of blaming another copy.
    QVERIFY(!startsequence(st, sv));
    QVERIFY(!isThere(target));
    QVERIFY(!isThere(historyFile(sv)));
    QCOMPARE(sv.messageTexts(), QStringList{lockRefusedMessage(lockFile(sv), files::LockRefusal::Symlink, ELOOP)});
}

QTEST_GUILESS_MAIN(TestInputSafety)
#include "test_inputsafety.moc"
