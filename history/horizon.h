#pragma once
// Where a user who meets a log read in place for the first time begins: at
// the horizon, the start of the billing period before today's. A shared log
// holds years of every user's connections; a new user's history and archive
// take only what a bill on display can still ask for. The stamps are in
// time order, so the place is found from them without reading the log.

#include "core/services.h"
#include "core/state.h"

#include <QDate>
#include <QString>

// The offset of the first line of the log stamped on or after `horizon`: 0
// for an invalid horizon or a log that begins after it, the log's size when
// every line is older, -1 when the log cannot be read.
qint64 horizonOffset(const QString& path, const QDate& horizon);

// Makes `work`, a first read of the log read in place it names, begin at
// `st.modemhorizon`, and says so when that passes connections over: once,
// since the record written after this read says where to go on.
void beginAtHorizon(const State& st, Services& sv, ModemlogWork& work);

QString horizonMessage(const QDate& horizon, const QString& path);

// Whether a message is horizonMessage's, which tells of no failure.
bool isHorizonNotice(const QString& text);
