#pragma once
// The distinct number fields of the loaded history, offered for selection.

#include "core/state.h"

// The number field of a history line: its first 30 characters.
inline constexpr int kNumberFieldWidth = 30;

// Fills `numbers` and `numbercount` from `msnlines` (entries 0 to msncount - 1):
// each distinct number field once, in order of first appearance; empty lines
// never. Collecting stops when kNumbersCapacity fields are known.
void telnolist(State& st);
