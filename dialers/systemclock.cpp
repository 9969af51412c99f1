/*
 * Asks journalctl for the newest entry of one boot and turns its leading timestamp into epoch
 * milliseconds, with nullopt for every failure.
 */
#include "dialers/systemclock.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace {

// By absolute path: the writer runs as root with whatever PATH its caller had.
constexpr const char* kJournalctl[] = {"/usr/bin/journalctl", "/bin/journalctl"};

} // namespace

std::optional<qint64> lastJournalEntryMs(const QString& bootId) {
    QString journalctl;
    for (const char* candidate : kJournalctl)
        if (QFileInfo(QString::fromLatin1(candidate)).isExecutable()) {
            journalctl = QString::fromLatin1(candidate);
            break;
        }
    // Without an id, `--boot=` would name no particular boot, so nothing is started.
    if (journalctl.isEmpty() || bootId.isEmpty())
        return std::nullopt;
    QString id = bootId;
    id.remove(u'-');
    QProcess p;
    p.setProcessEnvironment(QProcessEnvironment());
    p.start(journalctl, {u"--boot="_s + id, u"-n"_s, u"1"_s, u"-o"_s, u"short-unix"_s, u"--no-pager"_s, u"-q"_s});
    // False also when the program never started or ran past ten seconds; the kill and short wait
    // then end and reap a child still running.
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished(1000);
        return std::nullopt;
    }
    // "1713210192.123456 host pppd[812]: ...": the first word is the time.
    const QString out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    const QString first = out.section(u'\n', -1).section(u' ', 0, 0);
    bool ok = false;
    const double seconds = first.toDouble(&ok);
    if (!ok || seconds <= 0)
        return std::nullopt;
    // The fraction below a millisecond is dropped: 1713210192.123456 becomes 1713210192123.
    return qint64(seconds * 1000.0);
}
