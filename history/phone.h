#pragma once
// The other communication program's history file.

#include "app/services.h"
#include "app/state.h"

void phonechk(State& st, Services& sv);
void loadphonelog(State& st, Services& sv);
