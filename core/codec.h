#pragma once
// The files of this program are Shift-JIS (code page 932). Positions inside a
// line count characters, so every comparison happens on decoded text.

#include "core/cp932tables.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

QString decodeCp932(QByteArrayView bytes);

// The same text, decoded into `scratch`, whose storage is kept from call to
// call: a line decoded only to be looked at costs no allocation. The view is
// valid until `scratch` changes.
QStringView decodeCp932(QByteArrayView bytes, QString& scratch);
QByteArray encodeCp932(QStringView text);

// True when the bytes are plain ASCII (such a line decodes one byte a character).
bool isAscii(QByteArrayView bytes);

// True when `lead` is a lead byte and `trail` completes it: the two bytes are
// decoded as one character wherever the lead byte starts one.
inline bool formsCp932Pair(uchar lead, uchar trail) {
    const qint16 row = cp932::kLeadRow[lead];
    return row >= 0 && cp932::kPair[row][trail] != 0;
}
