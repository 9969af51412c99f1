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
//
// UTF-8, LF-ended key=value lines after the heading; unknown keys are
// skipped, so a later version may add some.

#include <QByteArray>
#include <QDateTime>
#include <QString>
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
// a key's value or a needed key is wrong.
std::optional<ConnectionState> parseState(const QByteArray& text, QString& why);

// The start stamp as a time without a zone: the connection's other stamps
// are this plus the time elapsed, so no clock step or zone change between
// them changes the duration the scan reads from them.
QDateTime stampTime(const QString& stamp);
