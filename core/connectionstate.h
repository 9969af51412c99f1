#pragma once
// The state file of one open connection, which the dial-up hooks' writer
// keeps in the state folder while the link is up ("<interface>.state") and
// the program reads for its live view:
//
//   dozu32-modemlog connection 1
//   interface=ppp0
//   number=0120123456
//   bps=115200
//   stamp=04-15-1997 21:03:12.45
//   started=1997-04-15T21:03:12.450+09:00
//   boottime_ns=5234817000000
//   boot_id=2c1e8f6a-6a1d-4b52-9b0e-7d3f0c6e1a42
//   ended_ns=5236017000000
//
// UTF-8, LF-ended key=value lines after the heading; unknown keys are
// skipped, so a later version may add some. `ended_ns` is there only for a
// connection that went down while its lines could not be written: its end
// on the boot clock, kept until the next link-up writes it.
//
// This is the one home of the layout and of the boot clock, for the writer
// (which writes and reads these files as root) and the live view (which
// reads only what nobody but the writer can have put there).

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

struct ConnectionState {
    QString interface;
    QString number;        // the dial string; empty for a dial without one
    QString bps;           // the speed of the connect line; empty for none
    QString stamp;         // the start as the log stamps it, with hundredths: "04-15-1997 21:03:12.45"
    QDateTime started;     // the same moment with its offset from UTC
    qint64 boottimeNs = 0; // CLOCK_BOOTTIME at the start
    QString bootId;        // the kernel's boot id at the start
    qint64 endedNs = -1;   // CLOCK_BOOTTIME at a down that could not write the log; -1 while open
};

inline constexpr char kStateHeading[] = "dozu32-modemlog connection 1";
inline constexpr char16_t kStateSuffix[] = u".state";
// A state file is a few hundred bytes; anything far larger is not one.
inline constexpr qsizetype kMaxStateSize = 4096;

// A name the writer accepts for an interface: it names the state file, so
// no "/", no leading "." and at most 64 characters.
bool isInterfaceName(QStringView name);

QByteArray stateText(const ConnectionState& c);

// The record of a state file's text; nothing, and `why`, when the heading,
// a key's value or a needed key is wrong, or the text is larger than any
// state file. A state file read as the file of `interface` must say so in
// its `interface=`: a file copied or renamed to another link's name is not
// that link's.
std::optional<ConnectionState> parseState(const QByteArray& text, QString& why);
std::optional<ConnectionState> parseState(const QByteArray& text, QStringView interface, QString& why);

// CLOCK_BOOTTIME in nanoseconds: it runs on through a suspend (a suspended
// modem link is still billed) and is never stepped.
qint64 bootClockNs();

// The kernel's id of this boot, empty when it cannot be read.
QString currentBootId();

// Whether the connection is open now: begun in the boot `bootId`, no later
// than `nowNs` on its clock, and not ended by a down.
bool isOpenNow(const ConnectionState& c, const QString& bootId, qint64 nowNs);

// The state file of `interface` in the open `folder` (its path for what is
// said), read without following a symlink, only when nobody but the one
// who reads and root can have changed it: a regular file of one link,
// written by nobody else. Unusable, with `error`, otherwise.
enum class StateRead { Missing, Read, Unusable };
StateRead readStateFile(int folder, const QString& folderPath, const QString& interface, ConnectionState& c,
                        QString& error);
// The same for a file of another name, whose `interface=` must be `interface`.
StateRead readStateFileNamed(int folder, const QString& folderPath, const QString& name, const QString& interface,
                             ConnectionState& c, QString& error);

// The interfaces with a state file in the open folder, sorted.
QStringList stateInterfaces(int folder);

// The start stamp as a time without a zone: the connection's other stamps
// are this plus the time elapsed, so no clock step or zone change between
// them changes the duration the scan reads from them.
QDateTime stampTime(const QString& stamp);
