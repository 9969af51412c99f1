#include "history/archive.h"

#include "core/files.h"
#include "core/programfiles.h"
#include "history/inputs.h"
#include "history/modemlog.h"

void backupmodemlog(State& st, Services& sv) {
    const QString archive = archiveFile(sv);
    // The archive exists after this step even when there is no modem log.
    if (!files::ensureExists(archive))
        return;
    // No modem log, or a path that names the program's own files.
    const QString modempath = modemInput(st, sv);
    if (modempath.isEmpty())
        return;
    // Connections that did not reach the history (read-only or full disk)
    // would be lost with the log; it stays and is scanned again next time.
    if (st.connlogpending)
        return;
    // The copy is all or nothing and on disk when it succeeds; only then may
    // the log go. Otherwise it stays and the next run copies it again whole.
    if (!files::appendFileLines(modempath, archive))
        return;
    // A log that cannot be deleted is scanned and archived again next time;
    // the de-duplication of the history absorbs the repeated connections.
    files::removeFile(modempath);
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
