#pragma once
// Connected seconds of every day of the billing period.

#include "app/state.h"

void daysum(State& st);
