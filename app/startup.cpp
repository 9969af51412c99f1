#include "app/startup.h"

#include "core/files.h"
#include "core/programfiles.h"
#include "core/version.h"

#include "billing/charge.h"
#include "billing/daysum.h"
#include "billing/daytable.h"
#include "history/archive.h"
#include "history/inputs.h"
#include "history/modemlog.h"
#include "history/msnlog.h"
#include "history/phone.h"

namespace {} // namespace

QString versionMessage(const QString& stored, const QString& version) {
    return u"旧バージョンからの更新を行います"_qs + QString(u"\r\n"_qs) + u"           Ver"_qs + stored +
           u" ==> Ver"_qs + version;
}

void settingsload(State& st, Services& sv) {
    SettingsStore& store = sv.settings();
    st.modempath = readSetting(store, kModemSetting);
    st.phonepath = readSetting(store, kPhoneSetting);
    st.telno = readSetting(store, kTelnoSetting);
    st.telno2 = readSetting(store, kTelno2Setting);
    const QString verreg = readSetting(store, kVerregSetting);
    // A hand-edited value that is no whole number of 16 bits gives the default.
    st.start = readNumberSetting(store, kStartSetting);
    st.gridset = readNumberSetting(store, kGridsetSetting);
    st.ktype = readNumberSetting(store, kKtypeSetting);
    versioncheck(st, sv, verreg);
}

void versioncheck(State& st, Services& sv, const QString& stored) {
    if (stored == st.version)
        return;
    sv.message(versionMessage(stored, st.version));
    {
        const files::ExclusiveLock lock(lockFile(sv));
        readbaklog(st, sv);
        appendmsnlog(st, sv);
    }
    // The version is stamped only once the rebuild is done: a rebuild cut off
    // after it moved the history aside runs again at the next start, instead
    // of leaving the history in "msnlog.bak", which nothing reads.
    writeSetting(sv.settings(), kPathSetting, sv.programDir());
    writeSetting(sv.settings(), kVerregSetting, st.version);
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
