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

// True when all eight bytes of `w` are printable ASCII (0x20 to 0x7E), which
// the tables map to themselves.
[[maybe_unused]] bool allPrintable(quint64 w) {
    constexpr quint64 kOnes = 0x0101010101010101ULL;
    constexpr quint64 kHigh = 0x8080808080808080ULL;
    const quint64 below20 = (w - 0x20 * kOnes) & ~w;
    const quint64 del = w ^ (0x7F * kOnes);
    const quint64 is7F = (del - kOnes) & ~del;
    return ((w | below20 | is7F) & kHigh) == 0;
}

// Widens the printable ASCII bytes from p[i] on, as many as come in a row, and
// moves `i` and `out` past them. `out` must have room for n - i characters.
inline void copyPrintable(const unsigned char* p, qsizetype n, qsizetype& i, char16_t*& out) {
#if defined(__SSE2__)
    // Sixteen bytes at a time: all sixteen are widened, and the output moves
    // on past the printable ones before the first byte that is not.
    const __m128i zero = _mm_setzero_si128();
    const __m128i space = _mm_set1_epi8(0x20);
    const __m128i del = _mm_set1_epi8(0x7F);
    while (i + 16 <= n) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // As signed bytes, 0x80 and above are below 0x20 too.
        const __m128i unprintable = _mm_or_si128(_mm_cmplt_epi8(bytes, space), _mm_cmpeq_epi8(bytes, del));
        const unsigned stop = unsigned(_mm_movemask_epi8(unprintable));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(bytes, zero));
        const int printable = stop == 0 ? 16 : __builtin_ctz(stop);
        out += printable;
        i += printable;
        if (printable < 16)
            return;
    }
#else
    while (i + 8 <= n) {
        quint64 w;
        std::memcpy(&w, p + i, 8);
        if (!allPrintable(w))
            break;
        for (int k = 0; k < 8; ++k)
            out[k] = p[i + k];
        out += 8;
        i += 8;
    }
#endif
    while (i < n && p[i] >= 0x20 && p[i] < 0x7F)
        *out++ = p[i++];
}

// Decodes `n` bytes that are not all ASCII into `out`, which has room for `n`
// characters (never more characters than bytes); returns how many it wrote.
// Through the generated tables, which give what the "windows-31j" converter
// gives for the line with a line feed added: a lead byte whose trail does not
// fit, or that ends the line, is a character of its own, and the byte after it
// starts the next one. A torn character at the end of a line so never reaches
// into the next line.
qsizetype decodeMixed(const unsigned char* p, qsizetype n, char16_t* out) {
    char16_t* const begin = out;
    qsizetype i = 0;
    while (i < n) {
        // Runs of printable ASCII, the most of every line.
        copyPrintable(p, n, i, out);
        // Then characters through the tables until printable ASCII comes again.
        while (i < n && (p[i] < 0x20 || p[i] >= 0x7F)) {
            const unsigned char b = p[i];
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

namespace {

// Narrows the printable ASCII characters from s[i] on, as many as come in a
// row, each to its own byte (the tables map them to themselves and never
// swap one), and moves `i` and `out` past them. `out` must have room for
// 2 * (n - i) bytes, as the encoder's buffer always has.
inline void narrowPrintable(const char16_t* s, qsizetype n, qsizetype& i, char*& out) {
#if defined(__SSE2__)
    // Eight at a time: all eight are stored, and the output moves on past
    // the printable ones before the first that is not.
    const __m128i below = _mm_set1_epi16(0x20);
    const __m128i above = _mm_set1_epi16(0x7E);
    while (i + 8 <= n) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        // As signed units, 0x8000 and above are below 0x20 too.
        const __m128i unprintable = _mm_or_si128(_mm_cmplt_epi16(units, below), _mm_cmpgt_epi16(units, above));
        const unsigned stop = unsigned(_mm_movemask_epi8(unprintable));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(units, units));
        const int printable = stop == 0 ? 8 : __builtin_ctz(stop) / 2;
        out += printable;
        i += printable;
        if (printable < 8)
            return;
    }
#endif
    while (i < n && s[i] >= 0x20 && s[i] < 0x7F)
        *out++ = char(s[i++]);
}

} // namespace

QByteArray encodeCp932(QStringView text) {
    // One pass over the text. A text of ASCII alone is one byte for each
    // character; beside any other character the table maps ASCII too, and it
    // maps three control characters to others, as the converter does. Such a
    // text is done again through the table: it is rare.
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    char* out = bytes.data();
    char* const begin = out;
    bool high = false;
    bool swapped = false; // an ASCII character the table maps to another
    const char16_t* const units = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Runs of printable ASCII, the most of every line, go many at once.
        narrowPrintable(units, n, i, out);
        if (i == n)
            break;
        const char16_t u = units[i];
        if (u < 0x80) {
            *out++ = char(u);
            swapped = swapped || cp932::kEncode[u] != u;
            continue;
        }
        const quint16 v = cp932::kEncode[u];
        if (v == kLeftToConverter) {
            // A character the tables do not hold (a surrogate, one the code
            // page lacks): the converter the tables were made from decides.
            thread_local QStringEncoder encoder(kCodecName, QStringEncoder::Flag::Stateless);
            return encoder.encode(text);
        }
        high = true;
        if (v >= 0x100)
            *out++ = char(v >> 8);
        *out++ = char(v & 0xFF);
    }
    if (high && swapped) {
        out = begin;
        for (QChar c : text) {
            const quint16 v = cp932::kEncode[c.unicode()];
            if (v >= 0x100)
                *out++ = char(v >> 8);
            *out++ = char(v & 0xFF);
        }
    }
    bytes.truncate(out - begin);
    return bytes;
}

bool isAscii(QByteArrayView bytes) {
    const char* p = bytes.data();
    const qsizetype n = bytes.size();
    constexpr quint64 kHigh = 0x8080808080808080ULL;
    qsizetype i = 0;
    // Most lines of the program's files are not plain ASCII, and the first
    // word with a high byte tells so.
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, p + i, 8);
        if (w & kHigh)
            return false;
    }
    quint64 any = 0;
    for (; i < n; ++i)
        any |= static_cast<unsigned char>(p[i]);
    return (any & kHigh) == 0;
}
