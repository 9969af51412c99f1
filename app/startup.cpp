#include "app/startup.h"

#include "app/startahead.h"

#include "core/files.h"
#include "core/programfiles.h"
#include "core/version.h"

#include "billing/charge.h"
#include "billing/daysum.h"
#include "billing/daytable.h"
#include "billing/period.h"
#include "history/archive.h"
#include "history/horizon.h"
#include "history/inputs.h"
#include "history/modemlog.h"
#include "history/msnlog.h"
#include "history/olderhistory.h"
#include "history/phone.h"
#include "history/readahead.h"

#include <chrono>
#include <utility>

using namespace Qt::Literals::StringLiterals;

void HeldMessages::showHeld() {
    const QList<std::pair<QString, Icon>> held = std::exchange(held_, {});
    for (const auto& [text, icon] : held)
        inner().message(text, icon);
}

QString lockRefusedMessage(const QString& lockFile, files::LockRefusal why, int error) {
    using files::LockRefusal;
    QString cause;
    switch (why) {
    case LockRefusal::NoFolder:
        cause = u"ﾌｫﾙﾀﾞがありません"_s;
        break;
    case LockRefusal::NotWritable:
        cause = u"ﾌｫﾙﾀﾞに書き込めません"_s;
        break;
    case LockRefusal::Symlink:
        cause = u"ｼﾝﾎﾞﾘｯｸﾘﾝｸが置かれています"_s;
        break;
    case LockRefusal::Folder:
        cause = u"ﾌｫﾙﾀﾞが置かれています"_s;
        break;
    case LockRefusal::NotAFile:
        cause = u"ﾌｧｲﾙでないものが置かれています"_s;
        break;
    case LockRefusal::NoLocking:
        cause = u"ﾌｧｲﾙｼｽﾃﾑがﾛｯｸできません"_s;
        break;
    case LockRefusal::None:
    case LockRefusal::Other:
        break;
    }
    // The system's own words, so that the cause can be looked up.
    const QString system = error != 0 ? qt_error_string(error) : QString();
    if (cause.isEmpty())
        cause = system;
    else if (!system.isEmpty())
        cause += u" ("_s + system + u')';
    return u"ﾛｯｸﾌｧｲﾙを使えないため、ﾌｧｲﾙを読み込めませんでした: "_s + cause + u": "_s + lockFile;
}

void LockWait::markTold() {
    if (!since_)
        since_ = std::chrono::steady_clock::now() - kLockWait;
    told_ = true;
}

bool withFileLock(Services& sv, const std::function<void(Services&)>& steps, const std::function<void()>& waiting,
                  LockWait* wait) {
    HeldMessages held(sv);
    {
        // The lock's usual wait, with `waiting` run between its tries.
        using std::chrono::milliseconds;
        using std::chrono::steady_clock;
        const auto began = steady_clock::now();
        // A wait already going on is not waited for again: one quick try.
        const milliseconds patience = !wait ? kLockWait : wait->waiting() ? milliseconds(0) : wait->firstTry_;
        const files::ExclusiveLock lock(lockFile(sv), patience, waiting);
        if (lock.busy()) {
            // Another copy is at its file steps and does not finish, or the
            // lock cannot be had: nothing is read or written, and the user
            // learns why, once in a wait.
            bool tell = true;
            if (wait) {
                if (!wait->since_)
                    wait->since_ = began;
                tell = !wait->told_ && (lock.unobtainable() || steady_clock::now() - *wait->since_ >= kLockWait);
                wait->told_ = wait->told_ || tell;
            }
            if (tell)
                sv.message(lock.unobtainable() ? lockRefusedMessage(lockFile(sv), lock.refusal(), lock.error())
                                               : QString::fromUtf16(kBusyMessage));
            return false;
        }
        if (wait) {
            wait->since_.reset();
            wait->told_ = false;
        }
        steps(held);
    }
    held.showHeld();
    return true;
}

namespace {
const QString kVersionHeading = u"旧バージョンからの更新を行います"_s;
} // namespace

QString versionMessage(const QString& stored, const QString& version) {
    return messageLines({kVersionHeading, u"           Ver"_s + stored + u" ==> Ver"_s + version});
}

bool isVersionNotice(const QString& text) {
    return text.startsWith(kVersionHeading + kMessageLineBreak.toString());
}

bool isNotice(const QString& text) {
    return isVersionNotice(text) || isHorizonNotice(text);
}

QString settingsUnreadableMessage(const QString& file) {
    return messageLines({u"設定ﾌｧｲﾙを読み込めませんでした。"_s, u"ﾌｧｲﾙは読み込まず、書き換えもしません"_s, file});
}

bool settingsload(State& st, Services& sv) {
    SettingsStore& store = sv.settings();
    // Defaults in place of values that could not be read would make a version
    // update of a program that was never updated, and read no modem log.
    // The refresh cycle that follows every start says so.
    st.settingsfailed = !store.readable();
    if (st.settingsfailed)
        return false;
    st.modempath = readSetting(store, kModemSetting);
    st.phonepath = readSetting(store, kPhoneSetting);
    st.telno = readSetting(store, kTelnoSetting);
    st.telno2 = readSetting(store, kTelno2Setting);
    const QString verreg = readSetting(store, kVerregSetting);
    // A hand-edited value that is no whole number of 16 bits gives the default.
    st.start = readNumberSetting(store, kStartSetting);
    st.gridset = readNumberSetting(store, kGridsetSetting);
    st.ktype = readNumberSetting(store, kKtypeSetting);
    return versioncheck(st, sv, verreg);
}

bool versioncheck(State& st, Services& sv, const QString& stored) {
    if (stored == st.version)
        return true;
    sv.message(versionMessage(stored, st.version));
    const bool rebuilt = withFileLock(sv, [&](Services& locked) {
        readbaklog(st, locked);
        appendmsnlog(st, locked);
    });
    // Another copy kept the files: nothing is stamped, so the rebuild runs at
    // the next start.
    if (!rebuilt)
        return false;
    // The version is stamped only once the rebuild is done: a rebuild cut off
    // after it moved the history aside runs again at the next start, instead
    // of leaving the history in "msnlog.bak", which nothing reads.
    writeSetting(sv.settings(), kPathSetting, sv.programDir());
    writeSetting(sv.settings(), kVerregSetting, st.version);
    return true;
}

namespace {

// The modem log's steps, the same at a start and at a refresh: its new
// connections into the history, its lines into the archive. The history is
// then as the refresh's steps will find it unless the log grows meanwhile,
// so with `reads` its lines are marked while the archive's writes wait for
// the disk.
void modemlogsteps(State& st, Services& locked, ReadAhead* reads) {
    // A user new to a shared log begins where a bill can still look.
    st.modemhorizon = previousPeriodStart(locked.today(), st.start);
    // A stretch of more connections than connlog holds is read in batches,
    // each one in the history and counted by the record before the next is
    // scanned: a kill between two batches leaves what the one-batch road
    // leaves. Each batch records 999 connections, so the loop ends.
    do {
        readmodemlog(st, locked);
        appendmsnlog(st, locked);
        // Marked once, after the last batch's lines are in the history.
        if (reads && !st.modemwork.more)
            reads->markHistory(historyFile(locked));
        backupmodemlog(st, locked);
    } while (readsOn(st));
}

} // namespace

void runStartSteps(State& st, Services& locked, ReadAhead* reads) {
    // With the lock held no rewrite of the history runs, so a temporary
    // file of it (or of the older history) is what a crash left; it holds
    // nothing the two lack.
    // The same holds for the records of what the modem log carries over.
    files::removeStaleTemporaries(historyFile(locked));
    files::removeStaleTemporaries(olderHistoryFile(locked));
    files::removeStaleTemporaries(progressFile(locked));
    modemlogsteps(st, locked, reads);
    // The repeats are left to the first refresh, which always follows:
    // there they go out in the same rewrite as the struck lines.
}

bool startfilesteps(State& st, Services& sv, const std::function<void()>& waiting, LockWait* wait, ReadAhead* reads) {
    return withFileLock(
        sv, [&](Services& locked) { runStartSteps(st, locked, reads); }, waiting, wait);
}

bool startsequence(State& st, Services& sv, const std::function<void()>& afterSettings,
                   const std::function<void()>& waiting, LockWait* wait, StartAhead* ahead, ReadAhead* reads) {
    st.version = QString::fromUtf16(kVersion);
    const bool loaded = settingsload(st, sv);
    // Settings that were read but not loaded: the version check's rebuild
    // found the files busy and said so. That was this wait's message.
    if (!loaded && !st.settingsfailed && wait)
        wait->markTold();
    // Steps begun ahead run while the splash is painted, and are the first
    // refresh's as well: `refresh` is then theirs to set, and the first
    // refresh only recomputes unless a step asked for another.
    const bool begun = loaded && ahead && ahead->begin(st, sv);
    if (afterSettings)
        afterSettings();
    if (begun)
        return true;
    // Once told that another copy keeps the files, the user is not kept
    // waiting a second time at this start.
    const bool done = loaded && startfilesteps(st, sv, waiting, wait, reads);
    st.refresh = true;
    return done;
}

void recompute(State& st) {
    daysum(st);
    chargeview(st);
    st.grid = dayGridLayout(st.gridset, st.start, st.daytotal);
}

void runRefreshSteps(State& st, Services& locked, ReadAhead* reads) {
    // The steps pass a refused input over on their own; the message
    // about it comes once here. The start's steps stay silent, as the
    // first activation's refresh always follows them.
    inputchk(st, locked);
    modemlogsteps(st, locked, reads);
    // The table msnlogchk would fill is loaded afresh by loadmsnlog
    // below. Its rewrite is left to phonechk's, so the history is
    // rewritten once when it has both repeats and struck lines.
    // The history is read once, by msnlogchk, and its lines
    // handed on: phonechk strikes on them and loadmsnlog loads
    // them, each finding them as the rewrite before it left them.
    PendingRepeats repeats;
    HistoryRead history = reads ? reads->takeHistory() : HistoryRead{};
    msnlogchk(st, locked, HistoryTable::LeaveEmpty, &repeats, &history);
    // The other program's file is read once, by phonechk unless it was
    // read ahead, and its lines handed to loadphonelog.
    OtherProgramRead other = reads ? reads->takeOther() : OtherProgramRead{};
    phonechk(st, locked, &other, &repeats, &history);
    dropRepeats(st, locked, repeats, &history);
    loadmsnlog(st, locked, &history);
    // The period on display may reach back past the history's oldest line.
    loadolderhistory(st, locked);
    loadphonelog(st, locked, &other);
}

bool refreshcycle(State& st, Services& sv, const std::function<void()>& waiting, LockWait* wait, ReadAhead* reads) {
    bool done = true;
    if (st.settingsfailed) {
        // Tried again at every activation until it can be read.
        if (!settingsload(st, sv)) {
            sv.message(settingsUnreadableMessage(sv.settings().fileName()));
            noteFailure(st, u"the settings could not be read: "_s + sv.settings().fileName());
            noteSettingsSaves(st, sv);
            recompute(st);
            return true;
        }
        st.refresh = true;
    }
    if (st.refresh) {
        // Cleared first: a step that fails must not make every later
        // activation run the steps again.
        st.refresh = false;
        done = withFileLock(
            sv, [&](Services& locked) { runRefreshSteps(st, locked, reads); }, waiting, wait);
        // No step ran: the next activation tries again.
        if (!done)
            st.refresh = true;
    }
    // The version check's stamps, a dialog's values or the window's height
    // saved since the last refresh.
    noteSettingsSaves(st, sv);
    recompute(st);
    return done;
}

QString takeSettingsSaveFailure(Services& sv) {
    return sv.settings().takeSaveFailure() ? u"the settings could not be saved: "_s + sv.settings().fileName()
                                           : QString();
}

void noteSettingsSaves(State& st, Services& sv) {
    if (const QString failure = takeSettingsSaveFailure(sv); !failure.isEmpty())
        noteFailure(st, failure);
}
