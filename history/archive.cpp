#include "history/archive.h"

#include "core/files.h"
#include "core/programfiles.h"
#include "history/carryover.h"
#include "history/modemlog.h"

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
    files::forEachLineIn(work.path, files::LineRange{work.from, work.to, false}, [&](QByteArrayView line) {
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
    files::forEachLineIn(
        work.path, files::LineRange{work.from, work.to, false}, [&](QByteArrayView) { return ++counted < matched; },
        &after);
    return after;
}

} // namespace

void backupmodemlog(State& st, Services& sv) {
    const QString archive = archiveFile(sv);
    // The archive exists after this step even when there is no modem log.
    if (!files::ensureExists(archive))
        return;
    const ModemlogWork& work = st.modemwork;
    if (work.path.isEmpty() || !work.scanned)
        return;
    // Connections that did not reach the history (read-only or full disk)
    // would be lost with the log; it stays and is scanned again next time.
    if (st.connlogpending)
        return;
    // Exactly the bytes that were scanned go to the archive, all or nothing
    // and on disk; otherwise the log stays and the next run does them again.
    const qint64 from = archiveFrom(work, archive);
    if (work.to > from && !files::appendFileLines(work.path, archive, files::LineRange{from, work.to, false}))
        return;
    // From here on the next run goes on after `to`, with the connection open
    // there: written in one file, so that a crash never pairs the one with
    // the other's old value.
    const QString progress = progressFile(sv);
    if (!writeProgress(progress, Progress{work.path, work.to, files::sizeOf(archive), work.open}))
        return;
    if (!writeOpenConnection(openConnectionFile(sv), work.open))
        return;
    // The log goes only when nothing was added to it since it was read and
    // no writer holds it open; otherwise the rest is read at the next refresh.
    // A log that cannot be removed is read on from `to` next time.
    if (!files::removeIfDone(work.path, work.to))
        return;
    files::removeFile(progress);
}

void readbaklog(State& st, Services& sv) {
    st.connlog.clear();
    const ScanResult scan = scanlog(archiveFile(sv));
    st.connlog = scan.records;
    // The old history is set aside only when the archive yielded everything;
    // a failed rename (no history, or an earlier one still set aside) keeps the
    // history and the archive's connections are appended to it.
    if (scan.completed)
        files::renameNoReplace(historyFile(sv), setAsideFile(sv));
}
