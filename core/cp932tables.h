#pragma once
// The CP932 conversion tables, generated at build time by tools/cp932tables.cpp
// from Qt's "windows-31j" converter so that a conversion through them gives
// exactly what that converter gives.

#include <QtGlobal>

namespace cp932 {

// The character of each byte standing alone (or as a lead byte whose trail
// does not fit, or that ends the text).
extern const quint16 kSingle[256];

// The row of kPair for a lead byte, -1 for a byte that never leads.
extern const qint16 kLeadRow[256];

// The character a lead and a trail byte form; 0 when they do not form one, and
// each is then a character of its own.
extern const quint16 kPair[][256];

// The bytes of each BMP character: below 0x100 one byte, else the lead byte in
// the high half; 0xFFFF for one the tables leave to the converter.
extern const quint16 kEncode[65536];

} // namespace cp932
