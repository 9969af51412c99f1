// PLACEHOLDER: empty steps so the tree links while the history steps are built.
// Delete this file when history/ provides them.
#include "history/archive.h"
#include "history/modemlog.h"
#include "history/msnlog.h"
#include "history/phone.h"

ScanResult scanlog(const QString&) { return {}; }
void readmodemlog(State& st, Services&) { st.connlog.clear(); }
QString historyline(const ConnRecord&) { return {}; }
void appendmsnlog(State&, Services&) {}
void msnlogchk(State&, Services&) {}
void loadmsnlog(State&, Services&) {}
void backupmodemlog(State&, Services&) {}
void readbaklog(State&, Services&) {}
void phonechk(State&, Services&) {}
void loadphonelog(State&, Services&) {}
