#pragma once
// The settings file's text: Qt's INI format, read and written here from the
// bytes the file layer read, so that what is parsed is what was read. It is
// the format QSettings(IniFormat) reads and writes, for the text values this
// program keeps: files QSettings wrote read the same, and files written here
// are what QSettings itself would write and read back the same through it.

#include <QByteArray>
#include <QByteArrayView>
#include <QMap>
#include <QString>

#include <optional>

class IniDocument {
public:
    // Parses the bytes of a settings file. Nothing when QSettings itself
    // would call them malformed (a section heading without its "]"): such a
    // file is not taken for one without values.
    static std::optional<IniDocument> parse(QByteArrayView bytes);

    // The text at "section/key"; nothing when the key is absent or holds no
    // value ("@Invalid()").
    std::optional<QString> text(const QString& address) const;

    // Sets the text at "section/key"; every other value stays as it was read.
    void setText(const QString& address, const QString& text);

    // The file's bytes as QSettings writes them: sections and keys sorted,
    // a blank line between sections, LF line ends, UTF-8.
    QByteArray bytes() const;

private:
    // "section/key" (no section for [General]) -> the value as it stands in
    // the file, still escaped: a value this program never sets (a list, a
    // value of another type) goes back as it came.
    QMap<QString, QByteArray> values_;
};

// The text a value of the file stands for; nothing for "@Invalid()".
std::optional<QString> iniValueText(QByteArrayView raw);

// A text as a value of the file.
QByteArray iniValue(const QString& text);
