#pragma once
// The connection history file "msnlog.txt".

#include "app/services.h"
#include "app/state.h"

// The 61-character history line of one record.
QString historyline(const ConnRecord& record);

void appendmsnlog(State& st, Services& sv);
void msnlogchk(State& st, Services& sv);
void loadmsnlog(State& st, Services& sv);
