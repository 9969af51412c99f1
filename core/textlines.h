#pragma once
// Lines of text kept in one buffer, each line a stretch of it: a file's ten
// thousand lines cost one allocation and a table of ends, not an allocation
// each. Copies share the buffer; a line is read as a view into it, valid
// while the TextLines it came from is neither changed nor gone.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

class TextLines {
public:
    TextLines() = default;
    // The lines of a list, copied in; for tables made by hand.
    TextLines(const QStringList& lines);

    qsizetype size() const { return ends_.size(); }
    bool isEmpty() const { return ends_.isEmpty(); }
    // Line i, 0 ≤ i < size(); a blank line is an empty view.
    QStringView at(qsizetype i) const;

    // Room for `lines` lines of `characters` characters in all.
    void reserve(qsizetype lines, qsizetype characters);
    // Adds a line at the end; an empty `text` keeps a blank line's place.
    void append(QStringView text);
    void clear();
    // The buffer's spare room given back, once the last line is in.
    void squeeze();
    // The first n lines (all of them when there are fewer), sharing the buffer.
    TextLines first(qsizetype n) const;

    QStringList toList() const;
    friend bool operator==(const TextLines& a, const TextLines& b);

private:
    QString text_;
    QList<qsizetype> ends_; // where each line ends in text_; it starts where the one before ended
};
