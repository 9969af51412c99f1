/*
 * Moves test data between memory and disk as raw bytes, so CR LF ends reach the file unchanged.
 */
#include "fakeservices.h"

#include "core/codec.h"
#include "core/files.h"

#include <QFile>

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString& path) {
    QFile f(path);
    // A file that cannot be opened gives the same empty array as an empty one.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QByteArray cp932Lines(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines)
        out += encodeCp932(l) + "\r\n";
    return out;
}

QList<QByteArray> splitLines(const QByteArray& bytes) {
    return files::splitLines(bytes);
}
