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
// What msnlogchk leaves in the table: the kept lines decoded, or an empty
// table when the caller loads it afresh right after (as the refresh cycle does).
enum class HistoryTable { Fill, LeaveEmpty };
void msnlogchk(State& st, Services& sv, HistoryTable table = HistoryTable::Fill);
void loadmsnlog(State& st, Services& sv);
