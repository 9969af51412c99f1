#include "core/codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {
constexpr auto kCodecName = "windows-31j";
}

QString decodeCp932(QByteArrayView bytes) {
    if (isAscii(bytes))
        return QString::fromLatin1(bytes.data(), bytes.size());
    // A fresh decoder per call: no state from a torn double-byte character may
    // leak into the next line. A line feed is added so that a lead byte at the
    // very end shows as a replacement character instead of vanishing (a line
    // feed is never a trail byte), then taken off again.
    // One stateless converter per thread: opening a converter costs far more
    // than decoding a line.
    thread_local QStringDecoder decoder(kCodecName, QStringDecoder::Flag::Stateless);
    QByteArray terminated;
    terminated.reserve(bytes.size() + 1);
    terminated.append(bytes.data(), bytes.size());
    terminated.append('\n');
    QString text = decoder.decode(terminated);
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

QByteArray encodeCp932(QStringView text) {
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return text.toLatin1();
    thread_local QStringEncoder encoder(kCodecName, QStringEncoder::Flag::Stateless);
    return encoder.encode(text);
}

bool isAscii(QByteArrayView bytes) {
    const char* p = bytes.data();
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i)
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return false;
    return true;
}
