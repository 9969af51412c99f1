#pragma once
// The program-wide state: one record, owned by main, handed to every step by
// reference. Names follow the program's own vocabulary.

#include "core/daytotals.h"
#include "core/files.h"
#include "core/text.h"
#include "core/textlines.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// One connection found by a scan of a modem log.
struct ConnRecord {
    QString connectStamp;    // first 19 characters of the line that established it
    QString disconnectStamp; // first 19 characters of the line that cut it
    QString number;          // dial string, or "999999" when there was none
};

// What a scan leaves where it stopped reading: a connection established and
// not yet cut, and the dialled number not yet consumed by one. The scan that
// reads on takes it up, so that a connection whose dial, connect and cut lie
// in different modem logs is still found, with its number.
struct OpenConnection {
    QString connectLine; // the whole line that established it; empty: none open
    QString number;      // the dialled number not yet consumed, possibly empty
    bool isOpen() const { return !connectLine.isEmpty(); }
    bool carriesSomething() const { return !connectLine.isEmpty() || !number.isEmpty(); }
    bool operator==(const OpenConnection&) const = default;
};

// The one record of the modem log's road ("modemlog.pos"): how far a log is
// read, archived and in the history, and what the scan carries on from there.
// The history's steps keep it (history/roadrecord.h); it is here because the
// state carries it from step to step.
struct RoadRecord {
    QString log;              // the log worked on, as last seen; empty: none
    files::Identity identity; // of that file
    qint64 read = 0;          // [0, read) archived, its connections in the history
    qint64 archive = 0;       // the archive's size once [0, read) was in it
    qint64 appended = 0;      // [read, appended) in the history only, not archived (0: nothing)
    int appendedCount = 0;    // the connections [read, appended) holds
    QByteArray digest;        // a sample of [0, digested()): tells the file read from another; empty for nothing read
    bool digestWhole = false; // the digest is of all of [0, digested()), as a record of an earlier version has it
    bool told = false;        // that the log can never be removed has been said
    OpenConnection open;      // carried over from `read`
    // The bytes the digest covers: all that was read of the log.
    qint64 digested() const { return appended > read ? appended : read; }
    bool operator==(const RoadRecord&) const = default;
};

// The bytes of the modem log one refresh works on, from readmodemlog through
// appendmsnlog to backupmodemlog: scanned, archived and removed are always
// exactly these. `at` is where the refresh takes the log up: `at.log` is the
// file read (the log taken aside, or the log itself), `at.read` the first
// byte scanned, `at.open` the connection carried in.
struct ModemlogWork {
    RoadRecord at;
    bool recorded = false; // `at` is what the record file holds
    bool inPlace = false;  // not the user's alone: read where it lies, never renamed or removed
    qint64 to = 0;         // the byte after the last line scanned
    bool scanned = false;  // [at.read, to) was read to its end
    OpenConnection open;   // still open at `to`
    int found = 0;         // the connections [at.read, to) holds
    bool more = false;     // the scan stopped at a full connlog: the stretch goes on after `to`
    bool archived = false; // backupmodemlog recorded [0, to) as archived
    QByteArray digest;     // of [0, to), taken right after the scan; empty when no record is due
};

inline constexpr int kConnlogCapacity = 999;
inline constexpr int kHistoryCapacity = 10000;
inline constexpr int kNumbersCapacity = 1000;

// The day table as it is to be shown: `cells[row][column]`, row 0 the headers.
struct GridLayout {
    int cols = 0;
    int rows = 0;
    QList<int> widths; // twips, one per column
    QList<QStringList> cells;
};

struct State {
    QString version;

    QString modempath;
    QString phonepath;
    QString telno;
    QString telno2;
    qint16 start = 0;
    qint16 gridset = 0;
    qint16 ktype = 0;
    bool refresh = false;

    QString dispyear;
    QString dispmonth;
    qint16 nextyear = 0;
    qint16 nextmonth = 0;

    // The connections of the latest scan, at most kConnlogCapacity; the list's
    // end is the end mark.
    QList<ConnRecord> connlog;
    // Set by readmodemlog, cleared by appendmsnlog once connlog is in the
    // history: while it is set, backupmodemlog keeps the modem log, so that
    // the next refresh scans it again instead of its connections being lost.
    bool connlogpending = false;
    ModemlogWork modemwork;
    // Where a first read of a log read in place begins: the start of the
    // billing period before today's, set before the modem log's steps by
    // the layer that knows the periods. Invalid: from the log's start.
    QDate modemhorizon;
    // What went wrong in a file step without a message of its own (a history
    // or an archive that could not be written, a state file that could not be
    // read, a setting that could not be saved), one line each, in English; the
    // report prints them and fails.
    QStringList filefailures;
    // The settings file could not be read: nothing that depends on it runs,
    // and every refresh tries it again.
    bool settingsfailed = false;

    QString msnlogpath;
    // The history as msnlogchk last left it, free of repeats; invalid when
    // the check did not finish.
    files::Stamp checkedhistory;
    QStringList msnlines; // decoded history lines, at most kHistoryCapacity
    qint16 msncount = 0;
    // The older history's lines of the months on display that the history
    // lacks: daysum counts them with `msnlines`. Kept apart, so the table,
    // the number list and the strike see the history file alone.
    QStringList msnolder;

    TextLines phonelines; // the other program's lines, at most kHistoryCapacity
    qint16 phonecount = 0;

    DayTotals daytotal;

    QStringList numbers; // distinct number fields, at most kNumbersCapacity
    qint16 numbercount = 0;

    // The two summary lists of the main window.
    QStringList List1;
    QStringList List2;

    // The day table, rewritten at the end of every refresh cycle.
    GridLayout grid;
};

// Notes a file step's failure for the report, once however often it recurs.
inline void noteFailure(State& st, const QString& failure) {
    if (!st.filefailures.contains(failure))
        st.filefailures.append(failure);
}
