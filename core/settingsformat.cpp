#include "core/settingsformat.h"

#include <QStringDecoder>
#include <QStringEncoder>

using namespace Qt::Literals::StringLiterals;

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isSpace(char c) {
    return isBlank(c) || c == '\r' || c == '\n';
}

// One logical line of the file: [start, start + length), and where its first
// "=" outside quotes is (-1 for none).
struct Line {
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype equals = -1;
};

// The next logical line from `pos` on, as QSettings splits the file: a line
// break inside quotes or after a backslash goes on with the line, a ";" at a
// line's start makes it a comment, and one outside quotes ends the line (what
// follows it is a comment).
bool nextLine(QByteArrayView data, qsizetype& pos, Line& line) {
    const qsizetype n = data.size();
    bool inQuotes = false;
    line.equals = -1;
    qsizetype start = pos;
    while (start < n && isSpace(data[start]))
        ++start;
    qsizetype i = start;
    while (i < n) {
        const char ch = data[i++];
        if (ch == '=') {
            if (!inQuotes && line.equals < 0)
                line.equals = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                --i;
                break;
            }
        } else if (ch == '\\') {
            if (i < n) {
                const char escaped = data[i++];
                // A backslash before CR LF or LF CR goes on with the next line.
                if (i < n && ((escaped == '\n' && data[i] == '\r') || (escaped == '\r' && data[i] == '\n')))
                    ++i;
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else if (ch == ';') {
            if (i == start + 1) {
                while (i < n && data[i] != '\n' && data[i] != '\r')
                    ++i;
                while (i < n && isSpace(data[i]))
                    ++i;
                start = i;
            } else if (!inQuotes) {
                --i;
                break;
            }
        }
    }
    pos = i;
    line.start = start;
    line.length = i - start;
    return line.length > 0;
}

int hexValue(char16_t c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// UTF-8 text as it stands: a U+FEFF inside a key or value is a character of
// it, not a byte order mark to drop (QString::fromUtf8 drops one that begins
// the bytes it is given).
QString utf8Text(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// A key or a section name of the file: "\" stands for "/", %XX and %UXXXX
// for the character of that code.
QString unescapedKey(QByteArrayView bytes) {
    const QString decoded = utf8Text(bytes);
    QString key;
    key.reserve(decoded.size());
    for (qsizetype i = 0; i < decoded.size();) {
        const QChar ch = decoded[i];
        if (ch == u'\\') {
            key += u'/';
            ++i;
            continue;
        }
        if (ch != u'%' || i == decoded.size() - 1) {
            key += ch;
            ++i;
            continue;
        }
        qsizetype first = i + 1;
        int digits = 2;
        if (decoded[first] == u'U') {
            ++first;
            digits = 4;
        }
        bool ok = first + digits <= decoded.size();
        const ushort code = ok ? QStringView(decoded).sliced(first, digits).toUShort(&ok, 16) : 0;
        if (!ok) {
            key += u'%';
            ++i;
            continue;
        }
        key += QChar(code);
        i = first + digits;
    }
    return key;
}

QByteArray escapedKey(const QString& key) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    QByteArray out;
    for (const QChar qc : key) {
        const char16_t c = qc.unicode();
        if (c == u'/') {
            out += '\\';
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                   c == '.') {
            out += char(c);
        } else if (c <= 0xFF) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += kHex[(c >> shift) & 0xF];
        }
    }
    return out;
}

// Drops the blanks at the end of `text` down to `limit` characters.
void chopBlanks(QString& text, qsizetype limit) {
    while (text.size() > limit && (text.back() == u' ' || text.back() == u'\t'))
        text.chop(1);
}

// A value's text with its quotes and backslash escapes undone. Unlike
// QSettings, a comma outside quotes is kept as a character: QSettings makes
// a list of such a value, which the program could only read as an empty text,
// and it never writes one for a text (it quotes a comma). So a hand-written
// path with a comma reads as the path.
QString unescapedValue(QByteArrayView s) {
    static constexpr char kEscapes[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                           {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                           {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    QString text;
    bool inQuotes = false;
    bool quoted = false;
    qsizetype i = 0;
    // Blanks after a closing quote are skipped; those at the end of an
    // unquoted value are dropped, but none that an escape gave.
    auto skipBlanks = [&] {
        while (i < s.size() && isBlank(s[i]))
            ++i;
    };
    skipBlanks();
    qsizetype chopLimit = 0;
    while (i < s.size()) {
        const char ch = s[i];
        if (ch == '\\') {
            ++i;
            if (i >= s.size()) {
                chopLimit = text.size();
                break;
            }
            const char e = s[i++];
            bool simple = false;
            for (const auto& [code, value] : kEscapes) {
                if (e == code) {
                    text += QLatin1Char(value);
                    simple = true;
                    break;
                }
            }
            if (simple) {
            } else if (e == 'x') {
                if (i < s.size() && hexValue(uchar(s[i])) >= 0) {
                    char16_t code = 0;
                    for (; i < s.size() && hexValue(uchar(s[i])) >= 0; ++i)
                        code = char16_t((code << 4) + hexValue(uchar(s[i])));
                    text += QChar(code);
                }
            } else if (e >= '0' && e <= '7') {
                char16_t code = char16_t(e - '0');
                for (; i < s.size() && s[i] >= '0' && s[i] <= '7'; ++i)
                    code = char16_t((code << 3) + (s[i] - '0'));
                text += QChar(code);
            } else if (e == '\n' || e == '\r') {
                // A line continued: the break and its partner are no text.
                if (i < s.size() && (s[i] == '\n' || s[i] == '\r') && s[i] != e)
                    ++i;
            }
            // Any other escaped character is dropped, as QSettings drops it.
            chopLimit = text.size();
        } else if (ch == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                skipBlanks();
                chopLimit = text.size();
            }
        } else {
            qsizetype j = i + 1;
            while (j < s.size() && s[j] != '\\' && s[j] != '"')
                ++j;
            text += utf8Text(s.sliced(i, j - i));
            i = j;
        }
    }
    if (!quoted)
        chopBlanks(text, chopLimit);
    return text;
}

QByteArray sectionHeading(const QString& section) {
    const QByteArray name = escapedKey(section);
    if (name.isEmpty())
        return "[General]";
    if (name.compare("general", Qt::CaseInsensitive) == 0)
        return "[%General]";
    return '[' + name + ']';
}

} // namespace

std::optional<QString> iniValueText(QByteArrayView raw) {
    const QString s = unescapedValue(raw);
    if (!s.startsWith(u'@'))
        return s;
    if (s.endsWith(u')')) {
        if (s.startsWith(u"@ByteArray("))
            return utf8Text(QStringView(s).sliced(11).chopped(1).toLatin1());
        if (s.startsWith(u"@String("))
            return s.sliced(8).chopped(1);
        if (s == u"@Invalid()")
            return std::nullopt;
        // Values of other types, which give no text.
        for (const char16_t* type : {u"@Variant(", u"@DateTime(", u"@Rect(", u"@Size(", u"@Point("})
            if (s.startsWith(QStringView(type)))
                return QString();
    }
    if (s.startsWith(u"@@"))
        return s.sliced(1);
    return s;
}

QByteArray iniValue(const QString& value) {
    // A leading "@" would mark a value of another type: it is doubled. A text
    // with a NUL goes in "@String(...)", as QSettings writes it.
    QString text = value;
    if (text.contains(QChar(0)))
        text = u"@String("_s + text + u')';
    else if (text.startsWith(u'@'))
        text.prepend(u'@');
    QByteArray out;
    out.reserve(text.size() * 3 / 2);
    QStringEncoder utf8(QStringEncoder::Utf8);
    bool needsQuotes = false;
    // After a \x or \0 escape a hex digit would be taken as part of it.
    bool escapeDigit = false;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == ';' || c == ',' || c == '=')
            needsQuotes = true;
        if (escapeDigit && hexValue(c) >= 0) {
            out += "\\x" + QByteArray::number(c, 16);
            continue;
        }
        escapeDigit = false;
        switch (c) {
        case u'\0':
            out += "\\0";
            escapeDigit = true;
            break;
        case u'\a':
            out += "\\a";
            break;
        case u'\b':
            out += "\\b";
            break;
        case u'\f':
            out += "\\f";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\t':
            out += "\\t";
            break;
        case u'\v':
            out += "\\v";
            break;
        case u'"':
        case u'\\':
            out += '\\';
            out += char(c);
            break;
        default:
            if (c <= 0x1F) {
                out += "\\x" + QByteArray::number(c, 16);
                escapeDigit = true;
            } else {
                out += QByteArray(utf8(QStringView(&qc, 1)));
            }
        }
    }
    if (needsQuotes || out.startsWith(' ') || out.endsWith(' '))
        out = '"' + out + '"';
    return out;
}

std::optional<IniDocument> IniDocument::parse(QByteArrayView bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    IniDocument doc;
    bool wellFormed = true;
    QString prefix; // "section/", empty in [General]
    qsizetype pos = 0;
    Line line;
    while (nextLine(bytes, pos, line)) {
        const QByteArrayView text = bytes.sliced(line.start, line.length);
        if (text.startsWith('[')) {
            const qsizetype close = text.indexOf(']');
            if (close < 0)
                wellFormed = false;
            const QByteArray name = (close < 0 ? text.sliced(1) : text.sliced(1, close - 1)).toByteArray().trimmed();
            if (name.compare("general", Qt::CaseInsensitive) == 0)
                prefix.clear();
            else if (name.compare("%general", Qt::CaseInsensitive) == 0)
                prefix = QString::fromLatin1(name.sliced(1)) + u'/';
            else
                prefix = unescapedKey(name) + u'/';
            continue;
        }
        // A line without "=" is passed over.
        if (line.equals < 0)
            continue;
        qsizetype keyEnd = line.equals;
        while (keyEnd > line.start && isBlank(bytes[keyEnd - 1]))
            --keyEnd;
        const qsizetype end = line.start + line.length;
        qsizetype valueStart = line.equals + 1;
        while (valueStart < end && isBlank(bytes[valueStart]))
            ++valueStart;
        // A key given twice: the later one counts.
        doc.values_.insert(prefix + unescapedKey(bytes.sliced(line.start, keyEnd - line.start)),
                           bytes.sliced(valueStart, end - valueStart).toByteArray());
    }
    if (!wellFormed)
        return std::nullopt;
    return doc;
}

std::optional<QString> IniDocument::text(const QString& address) const {
    const auto it = values_.constFind(address);
    if (it == values_.constEnd())
        return std::nullopt;
    return iniValueText(*it);
}

void IniDocument::setText(const QString& address, const QString& text) {
    values_.insert(address, iniValue(text));
}

QByteArray IniDocument::bytes() const {
    // Grouped by section, each section's keys in order, as QSettings does.
    QMap<QString, QMap<QString, QByteArray>> sections;
    for (auto it = values_.constBegin(); it != values_.constEnd(); ++it) {
        const qsizetype slash = it.key().indexOf(u'/');
        const QString section = slash < 0 ? QString() : it.key().first(slash);
        const QString key = slash < 0 ? it.key() : it.key().sliced(slash + 1);
        sections[section].insert(key, it.value());
    }
    QByteArray out;
    for (auto s = sections.constBegin(); s != sections.constEnd(); ++s) {
        if (s != sections.constBegin())
            out += '\n';
        out += sectionHeading(s.key()) + '\n';
        for (auto k = s->constBegin(); k != s->constEnd(); ++k)
            out += escapedKey(k.key()) + '=' + k.value() + '\n';
    }
    return out;
}
