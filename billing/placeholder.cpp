// PLACEHOLDER: empty computations so the tree links while billing is built.
// Delete this file when billing/ provides them.
#include "billing/charge.h"
#include "billing/daysum.h"
#include "billing/daytable.h"
#include "billing/period.h"

void todayperiod(State&, const QDate&) {}
void setperiod(State&, const QString&, const QString&) {}
bool inperiod(const State&, double, double, double) { return false; }
void daysum(State&) {}
void chargeview(State&) {}
GridLayout grid1col(qint16, const std::array<Fixed, 32>&) { return {}; }
GridLayout grid2col(qint16, const std::array<Fixed, 32>&) { return {}; }
