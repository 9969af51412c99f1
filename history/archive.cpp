#include "history/archive.h"

#include "core/files.h"
#include "core/programfiles.h"
#include "history/modemlog.h"
#include "history/roadrecord.h"

namespace {

// Where the archive copy of `work` starts: after the lines of it the archive
// already holds beyond the size recorded with `from` — lines a run archived
// before it was cut off, ahead of recording so. Only a tail of whole lines
// that are exactly the log's next lines counts; anything else is copied again.
qint64 archiveFrom(const ModemlogWork& work, const QString& archive) {
    const qint64 size = files::sizeOf(archive);
    if (size <= work.archived)
        return work.from;
    QList<QByteArray> tail;
    qint64 tailBytes = 0;
    const files::ReadEnd read =
        files::forEachLineIn(archive, files::LineRange{work.archived, size, false}, [&](QByteArrayView line) {
            tail.append(line.toByteArray());
            tailBytes += line.size() + 2;
            return true;
        });
    if (read != files::ReadEnd::Completed || tailBytes != size - work.archived)
        return work.from;
    qsizetype matched = 0;
    // How the read ended does not matter: only lines it compared count.
    (void)files::forEachLineIn(work.path, files::LineRange{work.from, work.to, false}, [&](QByteArrayView line) {
        if (matched == tail.size() || line != tail[matched])
            return false;
        ++matched;
        return true;
    });
    if (matched != tail.size())
        return work.from;
    // The offset after exactly those lines.
    qsizetype counted = 0;
    qint64 after = work.from;
    // A read cut short leaves `after` before those lines: some of them are
    // then copied again, never one left out.
    (void)files::forEachLineIn(
        work.path, files::LineRange{work.from, work.to, false}, [&](QByteArrayView) { return ++counted < matched; },
        &after);
    return after;
}

} // namespace

namespace {

// The record of the work once [0, to) of its log is taken care of. The scan
// took the digest already, unless it found nothing new to record.
RoadRecord recordOf(const ModemlogWork& work) {
    RoadRecord r;
    r.log = work.path;
    r.identity = work.identity;
    r.told = work.told;
    r.checked = work.to;
    r.digest = work.digest.isEmpty() ? files::digestOf(work.path, work.to) : work.digest;
    return r;
}

// The record once [from, to) is in the archive: the next run goes on at `to`.
RoadRecord archivedRecord(const ModemlogWork& work, const QString& archive) {
    RoadRecord r = recordOf(work);
    r.read = work.to;
    r.archive = files::sizeOf(archive);
    r.open = work.open;
    return r;
}

// The record once the connections of [from, to) are in the history but the
// archive could not take those lines: it counts them, so that the next scan
// of the same bytes does not append them again.
RoadRecord appendedRecord(const ModemlogWork& work) {
    RoadRecord r = recordOf(work);
    r.read = work.from;
    r.archive = work.archived;
    r.appended = work.to;
    r.appendedCount = work.found;
    r.open = work.carried;
    return r;
}

} // namespace

void backupmodemlog(State& st, Services& sv) {
    const QString archive = archiveFile(sv);
    // The archive exists after this step even when there is no modem log.
    const bool made = files::ensureExists(archive);
    if (!made)
        noteFailure(st, u"the archive could not be made: "_qs + archive);
    const ModemlogWork& work = st.modemwork;
    if (work.path.isEmpty())
        return;
    // Connections that did not reach the history (read-only or full disk)
    // would be lost with the log; it stays and is scanned again next time.
    if (st.connlogpending)
        return;
    // A scan cut short still put what it found before the failure into the
    // history: those connections are counted in the record like those of an
    // archive that failed, and the rest is read at the next refresh.
    if (!work.scanned) {
        if (work.found > 0)
            saveRoadRecord(st, sv, appendedRecord(work));
        return;
    }
    // Exactly the bytes that were scanned go to the archive, all or nothing
    // and on disk; otherwise the log stays and the next run does them again.
    // However the archive fails (it cannot be made, opened, written or
    // flushed), the history has the connections by now.
    const qint64 from = archiveFrom(work, archive);
    if (!made ||
        (work.to > from && !files::appendFileLines(work.path, archive, files::LineRange{from, work.to, false}))) {
        if (made)
            noteFailure(st, u"the archive could not be written: "_qs + archive);
        if (work.to > work.from)
            saveRoadRecord(st, sv, appendedRecord(work));
        return;
    }
    // From here on the next run goes on after `to`, with the connection open
    // there: both in one record, so that a crash never pairs the one with
    // the other's old value. It stays once the log is gone and carries the
    // open connection into the next log. A log that gave nothing new since
    // the record was written needs no new one.
    RoadRecord r;
    const bool unchanged = work.recorded && work.to == work.from && work.open == work.carried;
    if (!unchanged) {
        r = archivedRecord(work, archive);
        if (!saveRoadRecord(st, sv, r))
            return;
    }
    // The log goes only when nothing was added to it since it was read and
    // no writer holds it open; otherwise the rest is read at the next refresh.
    // The delete needs no flush of its folder: the record says the log is
    // archived to `to`, so a log a crash brings back is found unchanged and
    // deleted again, and nothing of it is read or archived twice.
    // A log read where it lies is never removed: it is not the user's to
    // remove, and other users count its connections too.
    if (work.inPlace)
        return;
    if (files::removeIfDone(work.path, work.to, files::FolderFlush::Later) != files::Removal::Refused || work.told)
        return;
    // A log whose folder will never let it go is read on from `to` at every
    // refresh; the user learns it once.
    sv.message(logNeverRemovedMessage(work.path));
    if (unchanged)
        r = archivedRecord(work, archive);
    r.told = true;
    saveRoadRecord(st, sv, r);
}

void readbaklog(State& st, Services& sv) {
    st.connlog.clear();
    const ScanResult scan = scanlog(archiveFile(sv));
    st.connlog = scan.records;
    // The old history is set aside only when the archive yielded everything;
    // a failed rename (no history, or an earlier one still set aside) keeps the
    // history and the archive's connections are appended to it.
    if (scan.completed)
        (void)files::renameNoReplace(historyFile(sv), setAsideFile(sv));
}
