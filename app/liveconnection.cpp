/*
 * Finds the connection to a chosen number that is open now. The state folder is asked first, where
 * the running time is the difference of two boot-clock readings; the road's record is read only
 * when no state file qualifies, and its time comes from the wall clock. Both paths filter by
 * isChosen and give whole seconds.
 */
#include "app/liveconnection.h"

#include "core/codec.h"
#include "core/connectionstate.h"
#include "core/files.h"
#include "core/historyline.h"
#include "history/roadrecord.h"

#include <QDir>

#include <ctime>

using namespace Qt::Literals::StringLiterals;

qint64 LiveClock::boottimeNs() const {
    timespec ts{};
    ::clock_gettime(CLOCK_BOOTTIME, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

QString LiveClock::bootId() const {
    QByteArray bytes;
    if (files::loadFile(u"/proc/sys/kernel/random/boot_id"_s, bytes, 256) != files::Load::Read)
        return {};
    return QString::fromLatin1(bytes.trimmed());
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

std::optional<RunningConnection> fromStateFolder(const QString& folder, const State& st, const LiveClock& clock) {
    std::optional<RunningConnection> best;
    const QStringList names =
        QDir(folder).entryList({u"*"_s + QString::fromUtf16(kStateSuffix)}, QDir::Files, QDir::Name);
    if (names.isEmpty())
        return best;
    const QString boot = clock.bootId();
    // Read once, so that all files are measured against the same instant.
    const qint64 nowNs = clock.boottimeNs();
    for (const QString& name : names) {
        QByteArray bytes;
        if (files::loadFile(folder + u'/' + name, bytes, kMaxStateSize) != files::Load::Read)
            continue;
        QString why;
        const std::optional<ConnectionState> c = parseState(bytes, why);
        // An unreadable boot id is empty and turns the boot comparison off; a start later than now
        // is still dropped, as its running time would be negative.
        if (!c || !isChosen(c->number, st) || (!boot.isEmpty() && c->bootId != boot) || c->boottimeNs > nowNs)
            continue;
        const Fixed running = fixedSeconds((nowNs - c->boottimeNs) / 1000000000);
        // On a tie the first file by name stays, since only a longer time replaces it.
        if (!best || running > best->running)
            best = RunningConnection{c->interface, c->number, c->started, running};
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
                                                   const LiveClock& clock) {
    if (st.telno.isEmpty() && st.telno2.isEmpty())
        return std::nullopt;
    if (std::optional<RunningConnection> c = fromStateFolder(stateFolder, st, clock))
        return c;
    return fromRecord(st, sv, clock);
}
