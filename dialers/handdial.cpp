#include "dialers/handdial.h"

#include "core/connectionstate.h"
#include "dialers/connectionstate.h"
#include "dialers/logwriter.h"
#include "dialers/trust.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The start's record names itself so, as a state file names its link.
constexpr char16_t kHandInterface[] = u"hand";

QString recordName(const QString& log) {
    return u'.' + QFileInfo(log).fileName() + u".connect"_s;
}

UniqueFd logFolder(const QString& log, QString& error) {
    return openTrustedFolder(QFileInfo(log).absolutePath(), {.what = u"the log's folder"_s}, error);
}

void removeRecord(int folder, const QString& log) {
    ::unlinkat(folder, QFile::encodeName(recordName(log)).constData(), 0);
    ::fsync(folder);
}

// The cut's moment: the connect's stamp plus the time since on the boot
// clock, when the connect of this boot was recorded; else the local time.
QDateTime cutTime(int folder, const QString& log, QStringList& said) {
    const QDateTime now = QDateTime::currentDateTime();
    ConnectionState c;
    QString error;
    const QString folderPath = QFileInfo(log).absolutePath();
    const StateRead read =
        readStateFileNamed(folder, folderPath, recordName(log), QString::fromUtf16(kHandInterface), c, error);
    if (read == StateRead::Unusable) {
        said.append(error + u"; the cut is stamped with the local time"_s);
        return now;
    }
    if (read == StateRead::Missing)
        return now;
    if (!isOpenNow(c, currentBootId(), bootClockNs())) {
        said.append(u"the connect of "_s + c.stamp.left(19) +
                    u" was in an earlier boot; the cut is stamped with the local time"_s);
        return now;
    }
    return stampTime(c.stamp).addMSecs((bootClockNs() - c.boottimeNs) / 1000000);
}

} // namespace

bool appendHandEvent(const QString& log, ModemEvent event, const QString& number, const QString& bps, QString& error,
                     QStringList& said) {
    QDateTime at = QDateTime::currentDateTime();
    if (event != ModemEvent::Cut) {
        const qint64 boottime = bootClockNs();
        if (!appendToLog(log, eventBytes(eventLines(at, event, number, bps)), error))
            return false;
        if (event != ModemEvent::Connect)
            return true;
        // The connect is in the log; without its start the cut falls back
        // on the local time, which is said but no failure.
        QString why;
        const UniqueFd folder = logFolder(log, why);
        ConnectionState c;
        c.interface = QString::fromUtf16(kHandInterface);
        c.bps = bps;
        c.stamp = eventStamp(at);
        c.started = at.toOffsetFromUtc(at.offsetFromUtc());
        c.boottimeNs = boottime;
        c.bootId = currentBootId();
        if (!folder.valid() ||
            !writeStateFileNamed(folder.get(), QFileInfo(log).absolutePath(), recordName(log), c, why))
            said.append(why + u"; the cut will be stamped with the local time"_s);
        return true;
    }
    const UniqueFd folder = logFolder(log, error);
    if (folder.valid())
        at = cutTime(folder.get(), log, said);
    if (!appendToLog(log, eventBytes(eventLines(at, event)), error))
        return false;
    if (folder.valid())
        removeRecord(folder.get(), log);
    return true;
}
