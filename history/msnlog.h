#pragma once
// The connection history file "msnlog.txt".

#include "core/historyline.h"
#include "core/services.h"
#include "core/state.h"

#include <QByteArray>
#include <QList>

// The 61-character history line of one record.
QString historyLine(const ConnRecord& record);

// For each line, whether it stays: the first occurrence of every distinct
// non-empty line does, every later copy and every empty line does not. Lines
// are compared as the bytes they were read as.
QList<bool> firstOccurrences(const QList<QByteArray>& lines);

void appendmsnlog(State& st, Services& sv);
void msnlogchk(State& st, Services& sv);
void loadmsnlog(State& st, Services& sv);
