#include "app/liveconnection.h"

#include "core/codec.h"
#include "core/connectionstate.h"
#include "core/historyline.h"
#include "core/trustpolicy.h"
#include "core/uniquefd.h"
#include "history/roadrecord.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

qint64 LiveClock::boottimeNs() const {
    return bootClockNs();
}

QString LiveClock::bootId() const {
    return currentBootId();
}

QDateTime LiveClock::now() const {
    return QDateTime::currentDateTime();
}

namespace {

bool isChosen(const QString& number, const State& st) {
    // Pads or cuts to the field's width before comparing: "5551234" gains 23 spaces to equal a
    // 30-character field.
    const QString field = number.leftJustified(kNumberField.length, u' ', true);
    return (!st.telno.isEmpty() && field == st.telno) || (!st.telno2.isEmpty() && field == st.telno2);
}

// Only what the hooks' writer can have put there is shown: the state
// folder and each file in it must be such that nobody but root (and the
// user, who fools only themself) may change them, and a file must be the
// state of the link it is named after. A folder other users may write
// would let any of them show this user a made-up connection and set off
// the warnings.
std::optional<RunningConnection> fromStateFolder(const QString& folder, const State& st, const LiveClock& clock,
                                                 QStringList* notes) {
    std::optional<RunningConnection> best;
    const UniqueFd dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat seen {};
    if (!dir.valid() || ::fstat(dir.get(), &seen) != 0)
        return best;
    const trust::Asker who = trust::currentAsker();
    if (const QString problem = trust::problem(trust::judge(seen, trust::Role::Folder, who), trust::Role::Folder, who);
        !problem.isEmpty()) {
        if (notes)
            notes->append(u"the state folder "_s + folder + u" "_s + problem + u": its connections are not shown"_s);
        return best;
    }
    const QStringList interfaces = stateInterfaces(dir.get());
    if (interfaces.isEmpty())
        return best;
    const QString boot = clock.bootId();
    const qint64 nowNs = clock.boottimeNs();
    for (const QString& interface : interfaces) {
        ConnectionState c;
        QString error;
        const StateRead read = readStateFile(dir.get(), folder, interface, c, error);
        if (read == StateRead::Unusable && notes)
            notes->append(error);
        if (read != StateRead::Read || !isChosen(c.number, st) || !isOpenNow(c, boot, nowNs))
            continue;
        const Fixed running = fixedSeconds((nowNs - c.boottimeNs) / 1000000000);
        if (!best || running > best->running)
            best = RunningConnection{c.interface, c.number, c.started, running};
    }
    return best;
}

// A modem log another driver writes may end in a connection not yet cut:
// the road's record carries its connect line. Only the wall clock dates it.
std::optional<RunningConnection> fromRecord(const State& st, Services& sv, const LiveClock& clock) {
    RoadRecord record;
    if (readRoadRecord(sv, record) != RoadRead::Read || !record.open.isOpen() || !isChosen(record.open.number, st))
        return std::nullopt;
    // The format fills exactly 19 characters, as in "04-12-1997 21:05:09"; the rest of the connect
    // line would make parsing fail.
    const QDateTime started = QDateTime::fromString(record.open.connectLine.left(19), u"MM-dd-yyyy HH:mm:ss"_s);
    if (!started.isValid())
        return std::nullopt;
    const qint64 seconds = started.secsTo(clock.now());
    // After the wall clock is set back, the start can lie ahead of now.
    if (seconds < 0)
        return std::nullopt;
    return RunningConnection{{}, record.open.number, started, fixedSeconds(seconds)};
}

} // namespace

std::optional<RunningConnection> runningConnection(const QString& stateFolder, const State& st, Services& sv,
                                                   const LiveClock& clock, QStringList* notes) {
    if (st.telno.isEmpty() && st.telno2.isEmpty())
        return std::nullopt;
    if (std::optional<RunningConnection> c = fromStateFolder(stateFolder, st, clock, notes))
        return c;
    return fromRecord(st, sv, clock);
}
