/*
 * Converts between CP932 bytes and QString. Pure ASCII is the same bytes in Latin-1, so both
 * directions test for it first and set up a converter only for other text.
 */
#include "app/codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {
constexpr auto kCodecName = "windows-31j";
}

QString decodeCp932(QByteArrayView bytes)
{
    if (isAscii(bytes))
        return QString::fromLatin1(bytes.data(), bytes.size());
    // A fresh decoder per call: no state from a torn double-byte character may
    // leak into the next line.
    QStringDecoder decoder(kCodecName, QStringDecoder::Flag::Stateless);
    return decoder.decode(bytes);
}

QByteArray encodeCp932(QStringView text)
{
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return text.toLatin1();
    QStringEncoder encoder(kCodecName, QStringEncoder::Flag::Stateless);
    return encoder.encode(text);
}

bool isAscii(QByteArrayView bytes)
{
    // Plain char may be signed: without the cast, byte 0x83 would compare as -125 and pass as
    // ASCII. Empty input counts as ASCII.
    const char* p = bytes.data();
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return false;
    return true;
}
