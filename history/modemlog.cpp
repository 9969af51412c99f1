#include "history/modemlog.h"

#include "core/files.h"
#include "core/modemlogconfig.h"
#include "core/programfiles.h"
#include "history/horizon.h"
#include "history/inputs.h"
#include "history/roadrecord.h"

#include <algorithm>
#include <cerrno>
#include <string.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// A log taken aside is trusted only where no one else could have put it.
bool isTrustedTaken(const QString& path) {
    return isTakenName(path) && files::isUsersAlone(path);
}

// The file the record speaks of, where it is now: at the record's path, at
// the setting's log when the record was written just before a rename that
// never happened, or taken aside from either since. Found by identity,
// never by the path alone.
QString recordedFile(const RoadRecord& record, const QString& target) {
    QStringList candidates;
    for (const QString& log : {record.log, target}) {
        if (log.isEmpty())
            continue;
        candidates.append(log);
        if (!isTakenName(log))
            candidates.append(takenPath(log));
    }
    for (const QString& candidate : std::as_const(candidates))
        if (files::identityOf(candidate) == record.identity &&
            (!isTakenName(candidate) || candidate == record.log || isTrustedTaken(candidate)))
            return candidate;
    return {};
}

// Whether the log takes the whole road (taken aside, read, archived,
// removed): only the user's own file in a folder only the user may change.
// Any other log is read where it lies and never renamed or removed: another
// user could have put it there, or may read it too. The hooks' log is the
// system's even for root, whose reading must not take connections away
// from the users who dial: root's copy knows it by the configuration it
// finds, and, whatever that says (a cron job may find another one, or
// none), by every other user being able to read it, as the hooks make it.
bool takesWholeRoad(const QString& path) {
    if (!files::isUsersAlone(path))
        return false;
    if (::geteuid() != 0)
        return true;
    return !files::othersMayRead(path) && !files::sameFile(path, readModemlogConfig(modemlogConfigPath()).config.log);
}

// Whether a failed rename will fail again until the user changes something:
// a folder that may not be changed, or another file at the taken name.
bool renameRefused(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == EEXIST;
}

// Takes a log of the whole road aside from its own name, so that only the
// taken name is ever removed: a writer that opens the log by name while it
// goes would write into a file no longer there. Where it cannot be renamed
// it is read where it is, and kept there; a log that will never go is said
// once.
void takeAside(const QString& log, Services& sv, ModemlogWork& work) {
    const QString taken = takenPath(log);
    work.at.log = taken;
    if (files::renameNoReplace(log, taken))
        return;
    const int error = errno;
    work.at.log = log;
    if (!renameRefused(error) || work.at.told)
        return;
    sv.message(logNeverRemovedMessage(log));
    work.at.told = true;
    // Said: the record is written again even when nothing new was read.
    work.recorded = false;
}

// The digest of the part the record says was read, as the record took it.
QByteArray readPartDigest(const RoadRecord& record, const QString& file) {
    return record.digestWhole ? files::digestOf(file, record.digested())
                              : files::sampleDigestOf(file, record.digested());
}

// What became of the log a record names: found (read on from where the
// record says, or from its start when its read part changed), gone (a new
// log is taken), refused (the record names a file that is no modem log), or
// unread (its read part could not be checked this time).
enum class Recorded { Found, Gone, Refused, Unread };

// Takes up the log the record names. A path read back from the record passes
// the setting's checks (a regular file of neither this program nor the other
// program) and must be the setting's log or a log taken aside.
Recorded takeRecorded(const RoadRecord& record, const QString& target, const State& st, Services& sv,
                      ModemlogWork& work) {
    const QString& named = record.log;
    if (files::exists(named) &&
        (!files::isPlainFile(named) || modemIsOwn(named, st.phonepath, sv) ||
         (isTakenName(named) ? !isTrustedTaken(named) : target.isEmpty() || !files::sameFile(named, target))))
        return Recorded::Refused;

    work.at = RoadRecord{};
    work.at.open = record.open;
    work.at.archive = std::max<qint64>(0, files::sizeOf(archiveFile(sv)));
    const QString file = recordedFile(record, target);
    if (file.isEmpty()) {
        // Another file at the taken name is a log taken aside that the record
        // did not get to see: it is read from its start.
        if (isTrustedTaken(named)) {
            work.at.log = named;
            work.at.identity = files::identityOf(named);
            return Recorded::Found;
        }
        return Recorded::Gone;
    }
    const QByteArray digest = record.digested() == 0 ? QByteArray() : readPartDigest(record, file);
    // A log still as long as what was read whose digest could not be taken
    // failed to be read: taken for changed, it would be read and archived
    // again from its start. The road waits for the next refresh instead.
    if (record.digested() > 0 && digest.isEmpty() && files::sizeOf(file) >= record.digested())
        return Recorded::Unread;
    if (record.digested() == 0 || digest == record.digest) {
        work.at = record;
        work.at.log = file;
        // Without a stretch only in the history, the record is what this
        // refresh starts from; with one, the scan of the same bytes gives
        // those connections first, and they are not appended again. An
        // earlier version's record is written anew in this one's form.
        work.recorded = record.appended == 0 && !record.digestWhole;
        work.inPlace = !isTakenName(file) && !takesWholeRoad(file);
        // A run cut off between the record and the rename, or whose rename
        // failed, left the log at its own name: it is taken aside now.
        if (!isTakenName(file) && !work.inPlace)
            takeAside(file, sv, work);
        return Recorded::Found;
    }
    // What was read is not there any more: a driver that keeps the log open
    // cut it back and wrote on, or a new log took the place of the one read.
    // A log taken aside is read again from its start; in the setting's place
    // the new log is taken as any new log is.
    if (!isTakenName(file))
        return Recorded::Gone;
    work.at.log = file;
    work.at.identity = record.identity;
    work.at.told = record.told;
    return Recorded::Found;
}

// Chooses what this refresh reads and settles first what an earlier run left:
// a log taken aside and not yet gone is finished before the next one is
// taken. Whether it is read in place is decided once, where it is chosen (a
// log taken aside never is). False when there is nothing to read.
bool takeModemLog(const QString& modempath, State& st, Services& sv, ModemlogWork& work) {
    RoadRecord record;
    switch (readRoadRecord(sv, record)) {
    case RoadRead::Failed:
        // Taken for absent, it would drop the connection carried over and
        // read the logs again from their start: the road waits instead.
        sv.message(roadUnreadableMessage(progressFile(sv)));
        noteFailure(st, u"the modem log's record could not be read: "_s + progressFile(sv));
        // Tried again at the next activation.
        st.refresh = true;
        return false;
    case RoadRead::Malformed:
        // Said once: an empty record takes its place.
        sv.message(roadMalformedMessage(progressFile(sv)));
        record = {};
        saveRoadRecord(st, sv, record);
        break;
    case RoadRead::Read:
    case RoadRead::Absent:
        break;
    }
    // A modem log behind a symlink is read, taken aside and removed where it
    // really lies; the link stays for the driver's next log. A link another
    // user could change was refused before this (`modemInput`).
    const QString target = modempath.isEmpty() ? QString() : files::followTrustedLinks(modempath).target;
    if (!record.log.isEmpty()) {
        switch (takeRecorded(record, target, st, sv, work)) {
        case Recorded::Found:
            return true;
        case Recorded::Refused: {
            sv.message(roadForeignMessage(record.log));
            // Said once: the record keeps only what it carries over.
            RoadRecord kept;
            kept.open = record.open;
            saveRoadRecord(st, sv, kept);
            break;
        }
        case Recorded::Gone:
            break;
        case Recorded::Unread:
            noteFailure(st, u"the modem log could not be read: "_s + record.log);
            st.refresh = true;
            return false;
        }
    }
    work = {};
    work.at.open = record.open;
    if (target.isEmpty())
        return false;

    const QString taken = takenPath(target);
    work.at.archive = std::max<qint64>(0, files::sizeOf(archiveFile(sv)));
    if (isTrustedTaken(taken)) {
        // A log taken aside that no record names any more (the record was
        // refused or set back): read from its start.
        work.at.log = taken;
        work.at.identity = files::identityOf(taken);
        return true;
    }
    // Only a regular file is taken aside; anything else is no modem log and
    // stays where it is, untouched.
    if (!files::isRegularFile(target))
        return false;
    work.at.identity = files::identityOf(target);
    if (!takesWholeRoad(target)) {
        // Read where it lies, from the horizon: the record written once it
        // is archived says how far, so each connection is counted once.
        work.at.log = target;
        work.inPlace = true;
        beginAtHorizon(st, sv, work);
        // Recorded before it is read, as a log taken aside is: a run whose
        // record fails after the archive took the lines finds them there
        // by the archive's size, and never copies them twice.
        if (!saveRoadRecord(st, sv, recordFor(work, Stretch::Begun)))
            return false;
        work.recorded = true;
        return true;
    }
    // Recorded before the rename, so that a log taken aside is found again
    // however the run ends and whatever the setting says next time.
    work.at.log = taken;
    if (!saveRoadRecord(st, sv, recordFor(work, Stretch::Taken)))
        return false;
    // Taken aside by one atomic rename: the driver goes on in a new log, and
    // what is read, archived and removed is this file alone.
    takeAside(target, sv, work);
    return true;
}

} // namespace

void readmodemlog(State& st, Services& sv) {
    st.connlog.clear();
    st.connlogpending = false;
    st.modemwork = {};
    // No modem log, or a path that names the program's own files; a log taken
    // aside earlier is still finished.
    const QString modempath = modemInput(st, sv);
    ModemlogWork work;
    if (!takeModemLog(modempath, st, sv, work))
        return;
    const QString& path = work.at.log;
    // A line a writer is still in the middle of waits for the next refresh.
    // Who holds a log read in place cannot be told (it is not the user's):
    // its last line waits until it is ended.
    const bool writing = work.inPlace || files::writersOf(path) == files::Writers::Some;
    const RangeScan scan = scanRange(path, files::LineRange{work.at.read, -1, writing}, work.at.open);
    if (!scan.completed)
        noteFailure(st, u"the modem log could not be read to its end: "_s + path);
    // The connections a stretch only in the history already holds are not
    // appended again. A failed scan keeps the connections found before it;
    // nothing is shown, and the part is neither archived nor removed.
    const qsizetype skip = work.at.appended > work.at.read ? work.at.appendedCount : 0;
    st.connlog = scan.records.mid(std::min<qsizetype>(skip, scan.records.size()));
    st.connlogpending = true;
    work.to = scan.end;
    work.scanned = scan.completed;
    work.more = scan.full;
    work.open = scan.open;
    work.found = static_cast<int>(scan.records.size());
    // A scan cut short before it passed the connections the record already
    // counts as in the history added none: the record stays as it is.
    if (!scan.completed && work.found <= skip)
        work.found = 0;
    // The record that will say how far the log is in the history needs the
    // digest of what was read. Taken before anything reaches the history: a
    // connection appended without a record to count it would be appended
    // again by the next run.
    const bool unchanged = work.recorded && work.to == work.at.read && work.open == work.at.open;
    if (!unchanged) {
        work.digest = files::sampleDigestOf(path, work.to);
        if (work.digest.isEmpty()) {
            noteFailure(st, u"the modem log could not be read to its end: "_s + path);
            st.connlog.clear();
            st.connlogpending = false;
            return;
        }
    }
    st.modemwork = work;
}

bool readsOn(const State& st) {
    return st.modemwork.more && st.modemwork.archived && !st.connlogpending;
}
