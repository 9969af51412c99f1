#include "dialers/connections.h"

#include "dialers/connectionstate.h"
#include "dialers/event.h"
#include "dialers/logwriter.h"
#include "dialers/systemclock.h"
#include "dialers/trust.h"

#include <QDateTime>

#include <optional>
#include <sys/file.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The two folders of the open connections, opened and checked, the kept one
// locked for the whole run: two links going up or down at once take turns,
// so a connection left by an earlier boot is written out once.
struct Folders {
    UniqueFd state;
    UniqueFd keep;
};

std::optional<Folders> openFolders(const ModemlogConfig& config, Outcome& out) {
    QString error;
    Folders f;
    f.keep =
        openTrustedFolder(config.keep, {.make = true, .mode = 0700, .what = u"the kept connections' folder"_s}, error);
    if (f.keep.valid())
        f.state = openTrustedFolder(config.state, {.make = true, .mode = 0755, .what = u"the state folder"_s}, error);
    if (!f.keep.valid() || !f.state.valid()) {
        out.ok = false;
        out.said.append(error);
        return std::nullopt;
    }
    while (::flock(f.keep.get(), LOCK_EX) != 0)
        if (errno != EINTR) {
            out.ok = false;
            out.said.append(u"cannot lock "_s + config.keep + u": "_s + systemError(errno));
            return std::nullopt;
        }
    return f;
}

QString shownStamp(const QString& stamp) {
    return stamp.left(19);
}

// The connection's three events in one write; `elapsedMs` from its start.
bool writeConnection(const QString& log, const ConnectionState& c, qint64 elapsedMs, QString& error) {
    const QDateTime start = stampTime(c.stamp);
    const QDateTime end = start.addMSecs(qMax<qint64>(elapsedMs, 0));
    const QStringList lines = eventLines(start, ModemEvent::Dial, c.number) +
                              eventLines(start, ModemEvent::Connect, {}, c.bps) + eventLines(end, ModemEvent::Cut);
    return appendToLog(log, eventBytes(lines), error);
}

bool removeBoth(const ModemlogConfig& config, Folders& f, const QString& interface, Outcome& out) {
    QString error;
    bool ok = removeStateFile(f.state.get(), config.state, interface, error);
    ok = removeStateFile(f.keep.get(), config.keep, interface, error) && ok;
    if (!ok) {
        out.ok = false;
        out.said.append(error);
    }
    return ok;
}

QString described(const ConnectionState& c) {
    return c.interface + u"'s connection to "_s + (c.number.isEmpty() ? u"no number"_s : c.number) + u" from "_s +
           shownStamp(c.stamp);
}

// A connection whose down never came: written out with the best end known.
// A down that could not write kept its end on the boot clock, which gives
// the real duration. Of an earlier boot the end is the last entry the
// journal keeps of it; else (and in this boot, where pppd was killed or the
// hook failed) the end is not known, and the connection is written with no
// time rather than a made-up one.
void writeOutUnfinished(const ModemlogConfig& config, const QString& log, Folders& f, const ConnectionState& c,
                        bool earlierBoot, Outcome& out) {
    std::optional<qint64> endMs;
    if (c.endedNs < 0 && earlierBoot)
        endMs = lastJournalEntryMs(c.bootId);
    QString how;
    qint64 elapsed = 0;
    if (c.endedNs >= 0) {
        elapsed = (c.endedNs - c.boottimeNs) / 1000000;
        how = u"ending at its down, "_s + shownStamp(eventStamp(stampTime(c.stamp).addMSecs(elapsed)));
    } else if (endMs) {
        elapsed = qMax<qint64>(*endMs - c.started.toMSecsSinceEpoch(), 0);
        how = u"ending at the earlier boot's last journal entry, "_s +
              shownStamp(eventStamp(stampTime(c.stamp).addMSecs(elapsed)));
    } else {
        how = earlierBoot ? u"with no time: the journal keeps nothing of the boot it was open in"_s
                          : u"with no time: its down was never seen, so its end is not known"_s;
    }
    QString error;
    if (!writeConnection(log, c, elapsed, error)) {
        out.ok = false;
        out.said.append(described(c) + (c.endedNs >= 0 ? u" is over"_s : u" was left open"_s) +
                        u" and cannot be written out, kept for the next try: "_s + error);
        return;
    }
    if (!removeBoth(config, f, c.interface, out))
        return;
    if (c.endedNs >= 0)
        out.said.append(described(c) + u" went down while the log could not take it; written to the log "_s + how);
    else
        out.said.append(described(c) + u" was left open"_s +
                        (earlierBoot ? u" by an earlier boot"_s : u" by a link that went down unseen"_s) +
                        u"; written to the log "_s + how);
}

// A down whose lines could not be written: its end goes into both state
// files, so the live view takes it as over at once and the next up writes
// it with its real duration.
void keepEnd(const ModemlogConfig& config, Folders& f, ConnectionState c, qint64 endedNs, Outcome& out) {
    c.endedNs = endedNs;
    QString error;
    if (writeStateFile(f.keep.get(), config.keep, c, error) && writeStateFile(f.state.get(), config.state, c, error))
        out.said.append(described(c) + u" is over; its end is kept and it is written at the next link-up"_s);
    else
        out.said.append(error);
}

// Every kept connection of an earlier boot, and an open one of this link.
void writeOutLeftOpen(const ModemlogConfig& config, const QString& log, Folders& f, const QString& interface,
                      const QString& bootId, Outcome& out) {
    for (const QString& name : stateInterfaces(f.keep.get())) {
        ConnectionState c;
        QString error;
        const StateRead read = readStateFile(f.keep.get(), config.keep, name, c, error);
        if (read == StateRead::Unusable)
            out.said.append(error + u" (left where it is)"_s);
        if (read == StateRead::Read && (c.bootId != bootId || c.endedNs >= 0))
            writeOutUnfinished(config, log, f, c, c.bootId != bootId, out);
    }
    for (const UniqueFd* folder : {&f.state, &f.keep}) {
        const QString& path = folder == &f.state ? config.state : config.keep;
        ConnectionState c;
        QString error;
        const StateRead read = readStateFile(folder->get(), path, interface, c, error);
        if (read == StateRead::Unusable)
            out.said.append(error + u" (left where it is)"_s);
        if (read == StateRead::Read) {
            writeOutUnfinished(config, log, f, c, c.bootId != bootId, out);
            break;
        }
    }
}

} // namespace

Outcome connectionUp(const ModemlogConfig& config, const QString& log, const LinkUp& link) {
    Outcome out;
    std::optional<Folders> f = openFolders(config, out);
    if (!f)
        return out;
    const QString bootId = currentBootId();
    writeOutLeftOpen(config, log, *f, link.interface, bootId, out);

    const QDateTime now = QDateTime::currentDateTime();
    ConnectionState c;
    c.boottimeNs = bootClockNs();
    c.interface = link.interface;
    c.number = link.number;
    c.bps = link.bps;
    c.stamp = eventStamp(now);
    c.started = now.toOffsetFromUtc(now.offsetFromUtc());
    c.bootId = bootId;
    QString error;
    // The kept copy first: a state the live view shows is always one a reboot
    // cannot lose.
    if (!writeStateFile(f->keep.get(), config.keep, c, error) ||
        !writeStateFile(f->state.get(), config.state, c, error)) {
        out.ok = false;
        out.said.append(error);
    }
    return out;
}

Outcome connectionDown(const ModemlogConfig& config, const QString& log, const QString& interface) {
    Outcome out;
    std::optional<Folders> f = openFolders(config, out);
    if (!f)
        return out;
    const qint64 now = bootClockNs();
    const QString bootId = currentBootId();
    ConnectionState c;
    StateRead read = StateRead::Missing;
    // The state folder's file, else the kept copy (a state folder someone
    // emptied by hand).
    for (const UniqueFd* folder : {&f->state, &f->keep}) {
        QString error;
        read = readStateFile(folder->get(), folder == &f->state ? config.state : config.keep, interface, c, error);
        if (read == StateRead::Unusable) {
            out.ok = false;
            out.said.append(error + u": nothing written"_s);
            return out;
        }
        if (read == StateRead::Read)
            break;
    }
    if (read == StateRead::Missing) {
        out.said.append(u"no connection of "_s + interface + u" is open (its up was not recorded): nothing written"_s);
        return out;
    }
    if (c.bootId != bootId) {
        writeOutUnfinished(config, log, *f, c, true, out);
        return out;
    }
    // A second down of a connection that is over already times it as the
    // first did.
    const qint64 end = c.endedNs >= 0 ? c.endedNs : now;
    QString error;
    if (!writeConnection(log, c, (end - c.boottimeNs) / 1000000, error)) {
        out.ok = false;
        out.said.append(error);
        if (c.endedNs < 0)
            keepEnd(config, *f, c, now, out);
        return out;
    }
    removeBoth(config, *f, interface, out);
    return out;
}
