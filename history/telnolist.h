#pragma once
// The distinct number fields of the loaded history, offered for selection.

#include "core/historyline.h"
#include "core/state.h"

// Fills `numbers` and `numbercount` from `msnlines` (entries 0 to msncount - 1):
// each distinct number field once, in order of first appearance; empty lines
// never. Collecting stops when kNumbersCapacity fields are known.
void telnolist(State& st);
