#include "app/startup.h"

#include "core/files.h"
#include "core/programfiles.h"

#include "billing/charge.h"
#include "billing/daysum.h"
#include "billing/daytable.h"
#include "history/archive.h"
#include "history/inputs.h"
#include "history/modemlog.h"
#include "history/msnlog.h"
#include "history/phone.h"

namespace {

// A hand-edited value that is no whole number of 16 bits gives the default.
qint16 readNumber(SettingsStore& store, const QString& section, const QString& key, qint16 fallback) {
    const QString text = store.read(section, key, QString::number(fallback));
    return toint16(text).value_or(fallback);
}

} // namespace

QString versionmessage(const QString& stored, const QString& version) {
    return u"旧バージョンからの更新を行います"_qs + QString(u"\r\n"_qs) + u"           Ver"_qs + stored +
           u" ==> Ver"_qs + version;
}

void settingsload(State& st, Services& sv) {
    SettingsStore& store = sv.settings();
    st.modempath = store.read(u"ini"_qs, u"modem"_qs, QString());
    st.phonepath = store.read(u"ini"_qs, u"phone"_qs, QString());
    st.telno = store.read(u"ini"_qs, u"telno"_qs, QString());
    st.telno2 = store.read(u"ini"_qs, u"telno2"_qs, QString());
    const QString verreg = store.read(u"user"_qs, u"verreg"_qs, u"旧"_qs);
    st.start = readNumber(store, u"user"_qs, u"start"_qs, 1);
    st.gridset = readNumber(store, u"ini"_qs, u"gridset"_qs, 1);
    st.ktype = readNumber(store, u"ini"_qs, u"ktype"_qs, 1);
    versioncheck(st, sv, verreg);
}

void versioncheck(State& st, Services& sv, const QString& stored) {
    if (stored == st.version)
        return;
    sv.message(versionmessage(stored, st.version));
    {
        const files::ExclusiveLock lock(lockFile(sv));
        readbaklog(st, sv);
        appendmsnlog(st, sv);
    }
    // The version is stamped only once the rebuild is done: a rebuild cut off
    // after it moved the history aside runs again at the next start, instead
    // of leaving the history in "msnlog.bak", which nothing reads.
    sv.settings().write(u"ini"_qs, u"path"_qs, sv.programdir());
    sv.settings().write(u"user"_qs, u"verreg"_qs, st.version);
}

void startfilesteps(State& st, Services& sv) {
    const files::ExclusiveLock lock(lockFile(sv));
    // With the lock held no rewrite of the history runs, so a temporary file
    // of it is what a crash left; it holds nothing the history lacks.
    files::removeStaleTemporaries(historyFile(sv));
    readmodemlog(st, sv);
    appendmsnlog(st, sv);
    backupmodemlog(st, sv);
    msnlogchk(st, sv);
}

void startsequence(State& st, Services& sv, const std::function<void()>& afterSettings) {
    st.version = QString::fromUtf16(kVersion);
    settingsload(st, sv);
    if (afterSettings)
        afterSettings();
    startfilesteps(st, sv);
    st.refresh = true;
}

void recompute(State& st) {
    daysum(st);
    chargeview(st);
    st.grid = st.gridset == 1 ? grid1col(st.start, st.daytotal) : grid2col(st.start, st.daytotal);
}

void refreshcycle(State& st, Services& sv) {
    if (st.refresh) {
        // Cleared first: a step that fails must not make every later
        // activation run the steps again.
        st.refresh = false;
        const files::ExclusiveLock lock(lockFile(sv));
        // The steps pass a refused input over on their own; the message about
        // it comes once here. The start's steps stay silent, as the first
        // activation's refresh always follows them.
        inputchk(st, sv);
        readmodemlog(st, sv);
        appendmsnlog(st, sv);
        backupmodemlog(st, sv);
        msnlogchk(st, sv);
        phonechk(st, sv);
        loadmsnlog(st, sv);
        loadphonelog(st, sv);
    }
    recompute(st);
}
