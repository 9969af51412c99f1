/*
 * Decides which input paths the refresh steps may open. modemInput and phoneInput turn a refusal
 * into an empty path without telling the user, while inputchk runs the same checks to report it.
 * No verdict is kept in State, so every call checks afresh.
 */
#include "history/inputs.h"

#include "core/files.h"
#include "core/programfiles.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool noOtherProgram(const QString& phonepath) {
    return phonepath.isEmpty() || phonepath == u"nothing"_s;
}

bool namesAny(const QString& path, const QStringList& files) {
    for (const QString& f : files)
        if (files::sameFile(path, f))
            return true;
    return false;
}

QStringList ownFiles(Services& sv) {
    QStringList own = programFiles(sv);
    const QString settings = sv.settings().fileName();
    // Settings with no file behind them give an empty name, which must not enter the comparison as
    // a path.
    if (!settings.isEmpty())
        own.append(settings);
    return own;
}

} // namespace

QString ownFileMessage(const QStringList& paths) {
    return messageLines(QStringList{u"このﾌﾟﾛｸﾞﾗﾑ自身のﾌｧｲﾙは指定できません。"_s, u"パスを確認してください"_s} + paths);
}

bool modemIsOwn(const QString& modempath, const QString& phonepath, Services& sv) {
    if (modempath.isEmpty())
        return false;
    QStringList own = ownFiles(sv);
    // The clash is settled on this side only: with both settings on one file, modemInput returns
    // empty and phoneInput still returns the path, so the other program's history is never
    // archived and removed as a modem log.
    if (!noOtherProgram(phonepath))
        own.append(phonepath);
    return namesAny(modempath, own);
}

bool phoneIsOwn(const QString& phonepath, Services& sv) {
    if (noOtherProgram(phonepath))
        return false;
    return namesAny(phonepath, ownFiles(sv));
}

QString untrustedLinkMessage(const QString& link) {
    return messageLines({u"ﾓﾃﾞﾑのﾛｸﾞﾌｧｲﾙへのｼﾝﾎﾞﾘｯｸﾘﾝｸは、他のﾕｰｻﾞｰが変更できるため、たどりませんでした。"_s,
                         u"ﾛｸﾞﾌｧｲﾙは読み込みません"_s, link});
}

QString untrustedModemLink(const QString& modempath) {
    return modempath.isEmpty() ? QString() : files::followTrustedLinks(modempath).refused;
}

QString modemInput(const State& st, Services& sv) {
    if (modemIsOwn(st.modempath, st.phonepath, sv) || !untrustedModemLink(st.modempath).isEmpty())
        return {};
    return st.modempath;
}

QString phoneInput(const State& st, Services& sv) {
    if (noOtherProgram(st.phonepath) || phoneIsOwn(st.phonepath, sv))
        return {};
    return st.phonepath;
}

void inputchk(State& st, Services& sv) {
    QStringList refused;
    if (modemIsOwn(st.modempath, st.phonepath, sv))
        refused.append(st.modempath);
    if (phoneIsOwn(st.phonepath, sv))
        refused.append(st.phonepath);
    if (!refused.isEmpty())
        sv.message(ownFileMessage(refused));
    // Tested apart from the refusals above, so a modem path that fails both checks brings two
    // messages.
    if (const QString link = untrustedModemLink(st.modempath); !link.isEmpty())
        sv.message(untrustedLinkMessage(link));
}
