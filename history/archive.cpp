#include "history/archive.h"

#include "core/files.h"
#include "core/programfiles.h"
#include "history/modemlog.h"
#include "history/roadrecord.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Where the archive copy of `work` starts: after the lines of it the archive
// already holds beyond the size recorded with `from` — lines a run archived
// before it was cut off, ahead of recording so. Only a tail of whole lines
// that are exactly the log's next lines counts; anything else is copied again.
qint64 archiveFrom(const ModemlogWork& work, const QString& archive) {
    const qint64 size = files::sizeOf(archive);
    if (size <= work.at.archive)
        return work.at.read;
    QList<QByteArray> tail;
    qint64 tailBytes = 0;
    const files::ReadEnd read =
        files::forEachLineIn(archive, files::LineRange{work.at.archive, size, false}, [&](QByteArrayView line) {
            tail.append(line.toByteArray());
            tailBytes += line.size() + 2;
            return true;
        });
    if (read != files::ReadEnd::Completed || tailBytes != size - work.at.archive)
        return work.at.read;
    qsizetype matched = 0;
    // How the read ended does not matter: only lines it compared count.
    (void)files::forEachLineIn(work.at.log, files::LineRange{work.at.read, work.to, false}, [&](QByteArrayView line) {
        if (matched == tail.size() || line != tail[matched])
            return false;
        ++matched;
        return true;
    });
    if (matched != tail.size())
        return work.at.read;
    // The offset after exactly those lines.
    qsizetype counted = 0;
    qint64 after = work.at.read;
    // A read cut short leaves `after` before those lines: some of them are
    // then copied again, never one left out.
    (void)files::forEachLineIn(
        work.at.log, files::LineRange{work.at.read, work.to, false},
        [&](QByteArrayView) { return ++counted < matched; }, &after);
    return after;
}

} // namespace

void backupmodemlog(State& st, Services& sv) {
    const QString archive = archiveFile(sv);
    // The archive exists after this step even when there is no modem log.
    const bool made = files::ensureExists(archive);
    if (!made)
        noteFailure(st, u"the archive could not be made: "_s + archive);
    const ModemlogWork& work = st.modemwork;
    const QString& log = work.at.log;
    if (log.isEmpty())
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
            saveRoadRecord(st, sv, recordFor(work, Stretch::Appended));
        return;
    }
    // Exactly the bytes that were scanned go to the archive, all or nothing
    // and on disk; otherwise the log stays and the next run does them again.
    // However the archive fails (it cannot be made, opened, written or
    // flushed), the history has the connections by now.
    const qint64 from = archiveFrom(work, archive);
    if (!made || (work.to > from && !files::appendFileLines(log, archive, files::LineRange{from, work.to, false}))) {
        if (made)
            noteFailure(st, u"the archive could not be written: "_s + archive);
        if (work.to > work.at.read)
            saveRoadRecord(st, sv, recordFor(work, Stretch::Appended));
        return;
    }
    // From here on the next run goes on after `to`, with the connection open
    // there: both in one record, so that a crash never pairs the one with
    // the other's old value. It stays once the log is gone and carries the
    // open connection into the next log. A log that gave nothing new since
    // the record was written needs no new one.
    const auto archived = [&] { return recordFor(work, Stretch::Archived, files::sizeOf(archive)); };
    const bool unchanged = work.recorded && work.to == work.at.read && work.open == work.at.open;
    if (!unchanged && !saveRoadRecord(st, sv, archived()))
        return;
    st.modemwork.archived = true;
    // A log read where it lies is never removed: it is not the user's to
    // remove, and other users count its connections too. Nor is a log at its
    // own name, which a writer may open while it goes: only a log taken
    // aside is (the next run takes this one aside first).
    if (work.inPlace || !isTakenName(log))
        return;
    // The log goes only when nothing was added to it since it was read and
    // no writer holds it open; otherwise the rest is read at the next refresh.
    // The delete needs no flush of its folder: the record says the log is
    // archived to `to`, so a log a crash brings back is found unchanged and
    // deleted again, and nothing of it is read or archived twice.
    if (files::removeIfDone(log, work.to, files::FolderFlush::Later) != files::Removal::Refused || work.at.told)
        return;
    // A log whose folder will never let it go is read on from `to` at every
    // refresh; the user learns it once.
    sv.message(logNeverRemovedMessage(log));
    RoadRecord told = archived();
    told.told = true;
    saveRoadRecord(st, sv, told);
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
