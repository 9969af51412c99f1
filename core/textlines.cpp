/*
 * Lines live as one text plus a table of end offsets: append grows both together, at cuts a line
 * out between two neighbouring ends, and first shortens the table alone.
 */
#include "core/textlines.h"

#include <algorithm>

TextLines::TextLines(const QStringList& lines) {
    qsizetype characters = 0;
    for (const QString& line : lines)
        characters += line.size();
    reserve(lines.size(), characters);
    for (const QString& line : lines)
        append(line);
}

QStringView TextLines::at(qsizetype i) const {
    const qsizetype start = i == 0 ? 0 : ends_[i - 1];
    return QStringView(text_).sliced(start, ends_[i] - start);
}

void TextLines::reserve(qsizetype lines, qsizetype characters) {
    ends_.reserve(lines);
    text_.reserve(characters);
}

void TextLines::append(QStringView text) {
    text_.append(text);
    ends_.append(text_.size());
}

void TextLines::clear() {
    text_.clear();
    ends_.clear();
}

void TextLines::squeeze() {
    text_.squeeze();
    ends_.squeeze();
}

TextLines TextLines::first(qsizetype n) const {
    TextLines lines;
    n = std::clamp<qsizetype>(n, 0, size());
    lines.text_ = text_;
    lines.ends_ = n == size() ? ends_ : ends_.first(n);
    return lines;
}

QStringList TextLines::toList() const {
    QStringList lines;
    lines.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        lines.append(at(i).toString());
    return lines;
}

// Compares line by line, not buffer to buffer, because after first the text can hold more than the
// table covers.
bool operator==(const TextLines& a, const TextLines& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.at(i) != b.at(i))
            return false;
    return true;
}
