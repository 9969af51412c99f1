#pragma once
// Tariffs and the two summary lists.

#include "app/state.h"

void chargeview(State& st);
