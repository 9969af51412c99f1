#pragma once
// The other communication program's history file.

#include "core/services.h"
#include "core/state.h"
#include "core/text.h"

#include <QList>
#include <QStringList>
#include <optional>

// The fields of a history-like line, found by counting from its end, so that
// whatever stands before the last 31 characters does not matter.
struct PhoneFields {
    qint32 date = 0; // YYYYMMDD
    Fixed connect = 0;
    Fixed disconnect = 0; // past midnight: 86400 seconds added
};

// nullopt for a line too short for the fields or with a field that is not digits.
std::optional<PhoneFields> phoneFields(QStringView line);

// For each history line, whether a connection of the other program on the same
// date has its midpoint, a whole second, from one second after the history
// connection's start up to one second after its end.
QList<bool> phoneStrikes(const QStringList& otherLines, const QStringList& historyLines);

void phonechk(State& st, Services& sv);
void loadphonelog(State& st, Services& sv);
