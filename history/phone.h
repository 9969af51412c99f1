#pragma once
// The other communication program's history file.

#include "core/midpointindex.h"
#include "core/services.h"
#include "core/state.h"
#include "core/textlines.h"
#include "history/msnlog.h"

#include <QByteArrayView>
#include <QList>
#include <QStringList>

#include <optional>
#include <vector>

// Adds the connection of one line of the other program's file, as its bytes
// were read (CP932), to the midpoints phonechk strikes by.
void addOtherConnection(MidpointIndex& midpoints, QByteArrayView otherLine);

// Whether the history line (its bytes) is struck: a connection of the other
// program on the same date has its midpoint, a whole second, from one second
// after the history connection's start up to one second after its end.
bool isStruck(const MidpointIndex& midpoints, QByteArrayView historyLine);

// For each of the lines, whether the sealed midpoints strike it; nullopt
// when one of them is too long to be written back, as nothing is struck then.
std::optional<std::vector<bool>> lineStrikes(const MidpointIndex& midpoints, const files::LineBlock& lines);

// Both for whole files' lines at once: for each history line, whether it is
// struck. phonechk runs the same two steps over the other program's file as
// it streams it and over the history's lines as the refresh read them.
QList<bool> phoneStrikes(const QList<QByteArray>& otherLines, const QList<QByteArray>& historyLines);

// The other program's file as phonechk read it, for loadphonelog in the same
// refresh: the file is read once, and both steps see the same lines. Its lines
// are kept decoded, in one buffer, while they fit the table; a line too short
// for the day totals to read keeps its place blank.
struct OtherProgramRead {
    bool complete = false;     // read to its end
    bool overCapacity = false; // more lines than the table holds: none kept
    TextLines lines;
    // Read ahead of phonechk (readOtherProgramAhead): the file read and the
    // midpoints of its lines, which phonechk then takes instead of reading
    // the file again, when it is the file phonechk would read.
    QString path;
    std::optional<MidpointIndex> midpoints;
};

// Reads the other program's file at `path` as phonechk would, for a phonechk
// to come. It only reads, and touches nothing else, so it may run on a
// thread of its own while the steps before phonechk wait for the disk.
OtherProgramRead readOtherProgramAhead(const QString& path);

// With `read`, what it reads of the other program's file is left there; a
// `read` made ahead for the same file is taken instead of reading it. With
// `repeats` pending for the history as it stands, a rewrite that strikes
// drops them too, and they are no longer pending. With `history`, the
// history is read there, or taken from there (see HistoryRead).
void phonechk(State& st, Services& sv, OtherProgramRead* read = nullptr, PendingRepeats* repeats = nullptr,
              HistoryRead* history = nullptr);
// With a complete `read` of the file, its lines are taken instead of reading
// the file again; they are moved out of it.
void loadphonelog(State& st, Services& sv, OtherProgramRead* read = nullptr);
