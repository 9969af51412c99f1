#pragma once
// The modem log's line: the one description of it, read by the scan and
// written by dozu32-modemlog. Positions are 0-based and count characters.
//
//   04-15-1997 21:03:12.45 - 受信 : ATDT0120123456<cr>
//   ^stamp (19)        ^gap (6) ^command or message
//
// Every event is told by the last characters of its line; a dial command by
// what stands at its fixed columns.

#include <QStringView>
#include <QtGlobal>

namespace modemline {

// MM-DD-YYYY HH:MM:SS, in QDateTime's format letters.
inline constexpr QStringView kStampFormat = u"MM-dd-yyyy HH:mm:ss";
inline constexpr qsizetype kStampLength = 19;

// After the stamp: hundredths of a second and a dash. Never read.
inline constexpr QChar kGapFractionMark = u'.';
inline constexpr QStringView kGapTail = u" - ";
inline constexpr qsizetype kGapLength = 6;

// A command the modem received, "AT" and the rest of it.
inline constexpr QStringView kReceivedAt = u"受信 : AT";
inline constexpr qsizetype kReceivedAtColumn = kStampLength + kGapLength;
inline constexpr qsizetype kDialKindColumn = kReceivedAtColumn + kReceivedAt.size();
inline constexpr QStringView kToneDial = u"DT";
inline constexpr QStringView kPulseDial = u"DP";
inline constexpr qsizetype kDialStringColumn = kDialKindColumn + kToneDial.size();
// The end of every command line, four characters as written.
inline constexpr QStringView kCommandEnd = u"<cr>";
// A tone dial ending so only prepares the modem and dials nothing.
inline constexpr QStringView kNoDialTail = u";<cr>";

// The three event phrases, each the end of its line.
inline constexpr QStringView kInitialising = u"ﾓﾃﾞﾑを初期化中です。";
inline constexpr QStringView kEstablished = u"で接続が確立しました。";
inline constexpr QStringView kCutting = u"切断中です。";

// The speed written before the connection phrase: "28800 bps で接続が確立しました。".
inline constexpr QStringView kSpeedUnit = u" bps ";

// The number of a connection without a dial command of its own.
inline constexpr QStringView kNoNumber = u"999999";

static_assert(kReceivedAtColumn == 25);
static_assert(kDialKindColumn == 32);
static_assert(kDialStringColumn == 34);
static_assert(kGapTail.size() + 3 == kGapLength); // ".hh" and the tail
static_assert(kInitialising.size() == 12 && kEstablished.size() == 11 && kCutting.size() == 6);

} // namespace modemline
