#include "core/codec.h"

#include "core/cp932tables.h"

#include <QStringEncoder>

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr auto kCodecName = "windows-31j";
constexpr quint16 kLeftToConverter = 0xFFFF;

// Decodes `n` bytes that are not all ASCII into `out`, which has room for `n`
// characters (never more characters than bytes); returns how many it wrote.
// Through the generated tables, which give what the "windows-31j" converter
// gives for the line with a line feed added: a lead byte whose trail does not
// fit, or that ends the line, is a character of its own, and the byte after it
// starts the next one. A torn character at the end of a line so never reaches
// into the next line.
// True when all eight bytes of `w` are printable ASCII (0x20 to 0x7E), which
// the tables map to themselves.
bool allPrintable(quint64 w) {
    constexpr quint64 kOnes = 0x0101010101010101ULL;
    constexpr quint64 kHigh = 0x8080808080808080ULL;
    const quint64 below20 = (w - 0x20 * kOnes) & ~w;
    const quint64 del = w ^ (0x7F * kOnes);
    const quint64 is7F = (del - kOnes) & ~del;
    return ((w | below20 | is7F) & kHigh) == 0;
}

// Eight ASCII bytes to eight UTF-16 units.
inline void widen8(const unsigned char* from, char16_t* to) {
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
#else
    for (int k = 0; k < 8; ++k)
        to[k] = from[k];
#endif
}

qsizetype decodeMixed(const unsigned char* p, qsizetype n, char16_t* out) {
    char16_t* const begin = out;
    for (qsizetype i = 0; i < n;) {
        // Runs of printable ASCII, the most of every line, eight at a time.
        while (i + 8 <= n) {
            quint64 w;
            std::memcpy(&w, p + i, 8);
            if (!allPrintable(w))
                break;
            widen8(p + i, out);
            out += 8;
            i += 8;
        }
        if (i >= n)
            break;
        const unsigned char b = p[i];
        if (b < 0x80) {
            *out++ = cp932::kSingle[b];
            ++i;
            continue;
        }
        const qint16 row = cp932::kLeadRow[b];
        if (row >= 0 && i + 1 < n) {
            const quint16 both = cp932::kPair[row][p[i + 1]];
            if (both != 0) {
                *out++ = both;
                i += 2;
                continue;
            }
        }
        *out++ = cp932::kSingle[b];
        ++i;
    }
    return out - begin;
}

} // namespace

QString decodeCp932(QByteArrayView bytes) {
    // A line of plain ASCII is one character per byte (the converter would
    // swap a few control characters; such lines never went through it).
    if (isAscii(bytes))
        return QString::fromLatin1(bytes.data(), bytes.size());
    QString text(bytes.size(), Qt::Uninitialized);
    text.truncate(decodeMixed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                              reinterpret_cast<char16_t*>(text.data())));
    return text;
}

QStringView decodeCp932(QByteArrayView bytes, QString& scratch) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    scratch.resize(n);
    char16_t* out = reinterpret_cast<char16_t*>(scratch.data());
    if (isAscii(bytes)) {
        for (qsizetype i = 0; i < n; ++i)
            out[i] = p[i];
        return QStringView(scratch);
    }
    scratch.truncate(decodeMixed(p, n, out));
    return QStringView(scratch);
}

QByteArray encodeCp932(QStringView text) {
    bool ascii = true;
    bool tables = true;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80) {
            ascii = false;
            if (cp932::kEncode[u] == kLeftToConverter)
                tables = false;
        }
    }
    if (ascii)
        return text.toLatin1();
    if (!tables) {
        // A character the tables do not hold (a surrogate, one the code page
        // lacks): the converter decides, as it always did.
        thread_local QStringEncoder encoder(kCodecName, QStringEncoder::Flag::Stateless);
        return encoder.encode(text);
    }
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    char* out = bytes.data();
    char* const begin = out;
    for (QChar c : text) {
        const quint16 v = cp932::kEncode[c.unicode()];
        if (v >= 0x100)
            *out++ = char(v >> 8);
        *out++ = char(v & 0xFF);
    }
    bytes.truncate(out - begin);
    return bytes;
}

bool isAscii(QByteArrayView bytes) {
    const char* p = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    quint64 any = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, p + i, 8);
        any |= w;
    }
    for (; i < n; ++i)
        any |= static_cast<unsigned char>(p[i]);
    return (any & 0x8080808080808080ULL) == 0;
}
