#include "support_home.h"

#include "core/files.h"
#include "core/programfiles.h"
#include "support_historydata.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace benchhome {

namespace {

// Noise lines between the connections: enough for a modem log of a real
// driver's kind, few enough that the 999 connections fill it.
constexpr qint64 kModemLogBytes = 300'000;
constexpr int kConnections = 999;

// Marks a directory as a home this file made, so that copyFresh never empties
// a directory it did not make, whatever root it is handed.
constexpr char16_t kMarker[] = u".benchmark-home";

bool isBenchmarkHome(const QString& root) {
    const QDir dir(root);
    return !dir.exists() || dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) ||
           QFileInfo(dir.filePath(QString::fromUtf16(kMarker))).isFile();
}

QString settingsFile(const QString& configDir) {
    return configDir + u"/dadu32raz.ini"_s;
}

bool syncPath(const QString& path, int flags) {
    const int fd = open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = fsync(fd) == 0;
    return close(fd) == 0 && synced;
}

} // namespace

QString Home::history() const {
    return programDir() + u'/' + QString::fromUtf16(kHistoryFileName);
}

void Home::setEnvironment() const {
    setenv("XDG_CONFIG_HOME", QFile::encodeName(config()).constData(), 1);
    setenv("XDG_DATA_HOME", QFile::encodeName(data()).constData(), 1);
}

bool writeStore(const QString& store, const Home& home, Contents contents) {
    const Home stored{store};
    if (!isBenchmarkHome(store))
        return false;
    QDir().mkpath(stored.config());
    QDir().mkpath(stored.programDir());
    QString ini = u"[ini]\n"_s;
    bool ok = true;
    if (contents == Contents::Largest) {
        const QList<QByteArray> history = historybench::historyWithRepeats(9000);
        ok = files::replaceLines(stored.history(), history);
        ok = ok && files::replaceLines(stored.other(), historybench::otherOnSameDates(history, 10000));
        // The log's connections lie in the billing period before today's
        // (1997-06-01) and after: a log read in place is read from that
        // period's start on at a first start, and all of this one is read.
        ok =
            ok && files::replaceLines(stored.modemlog(), historybench::modemLog(kModemLogBytes, kConnections, 1997, 5));
        ini += u"modem="_s + home.modemlog() + u"\nphone="_s + home.other() + u'\n';
    }
    // The height is what any earlier window start saved: the timed start is
    // a later one, as a user's is, not the very first.
    ini +=
        u"telno=\"0570012345                    \"\ngridset=1\nktype=1\nheight=3870\n[user]\nverreg=4.2\nstart=1\n"_s;
    ok = ok && files::replaceLines(QDir(store).filePath(QString::fromUtf16(kMarker)), {});
    return ok && files::replaceLines(settingsFile(stored.config()), {ini.toUtf8()});
}

bool prepareStores(const QString& folder, Stores& stores) {
    const QDir dir(folder);
    stores = Stores{Home{dir.filePath(u"home"_s)}, dir.filePath(u"largest"_s), dir.filePath(u"nofiles"_s), {}};
    if (!writeStore(stores.largest, stores.home, Contents::Largest) ||
        !writeStore(stores.noFiles, stores.home, Contents::NoFiles)) {
        std::fprintf(stderr, "could not write the homes\n");
        return false;
    }
    stores.home.setEnvironment();
    return true;
}

namespace {

// Replaces everything under `to` with a flushed copy of `from`.
bool copyTree(const QString& from, const QString& to) {
    if (to.isEmpty() || !isBenchmarkHome(to) || !isBenchmarkHome(from))
        return false;
    QDir(to).removeRecursively();
    if (!QDir().mkpath(to))
        return false;
    const QDir base(from);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList dirs{to};
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + u'/' + base.relativeFilePath(source);
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
            dirs.append(target);
        } else if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(source, target) ||
                   !syncPath(target, O_RDONLY)) {
            return false;
        }
    }
    for (const QString& dir : dirs)
        if (!syncPath(dir, O_RDONLY | O_DIRECTORY))
            return false;
    return true;
}

} // namespace

bool copyFresh(const QString& store, const Home& home) {
    return copyTree(store, home.root);
}

bool writeUsualStore(Stores& stores, const std::function<bool()>& start) {
    stores.usual = QFileInfo(stores.largest).dir().filePath(u"usual"_s);
    if (!copyFresh(stores.largest, stores.home) || !start() || !copyTree(stores.home.root, stores.usual))
        return false;
    // A year later than every other line, so that nothing repeats or is struck.
    const Home usual{stores.usual};
    return files::replaceLines(usual.modemlog(), historybench::modemLog(kModemLogBytes, kConnections, 1998));
}

} // namespace benchhome
