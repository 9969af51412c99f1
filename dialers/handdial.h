#pragma once
// Dialling by hand: `dial`, `connect` and `cut` append one event each. The
// cut is stamped as the connect's stamp plus the time elapsed on the boot
// clock since, so a clock step or a zone change between the two never
// changes the connection's duration: `connect` keeps its start beside the
// log (a hidden file of the log's name in the log's folder), `cut` reads it
// back and removes it.

#include "dialers/event.h"

#include <QString>
#include <QStringList>

// Appends the event to the log at `log`; false with `error` when it cannot.
// `said` gets what is worth telling that is no failure.
bool appendHandEvent(const QString& log, ModemEvent event, const QString& number, const QString& bps, QString& error,
                     QStringList& said);
