/*
 * Keeps a connection still open at the end of a log, and how far a log was read, in small
 * line-based files. An open connection is two CP932 lines, or none when it carries nothing; a
 * progress file puts path, offset and archived size before them. The readers tell an absent file
 * from an unreadable one and hand back a reset value for both.
 */
#include "history/carryover.h"

#include "core/codec.h"
#include "core/files.h"

#include <QFile>

namespace {

void appendOpen(QList<QByteArray>& lines, const OpenConnection& open) {
    if (!open.carriesSomething())
        return;
    lines.append(encodeCp932(open.connectLine));
    lines.append(encodeCp932(open.number));
}

bool takeOpen(const QList<QByteArray>& lines, qsizetype at, OpenConnection& open) {
    open = {};
    if (lines.size() == at)
        return true;
    // A half-written pair is refused: for a progress file, 3 or 5 lines are valid, 4 are not.
    if (lines.size() != at + 2)
        return false;
    open.connectLine = decodeCp932(lines[at]);
    open.number = decodeCp932(lines[at + 1]);
    return true;
}

} // namespace

QString takenPath(const QString& modempath) {
    return modempath + u".dozu32-reading"_qs;
}

CarryRead readOpenConnection(const QString& file, OpenConnection& open) {
    open = {};
    if (!files::exists(file))
        return CarryRead::Absent;
    QList<QByteArray> lines;
    // takeOpen() would accept zero lines as no connection, so an empty file is ruled out first.
    if (!files::readLines(file, lines, 3) || lines.isEmpty() || !takeOpen(lines, 0, open)) {
        open = {};
        return CarryRead::Unreadable;
    }
    return CarryRead::Read;
}

bool writeOpenConnection(const QString& file, const OpenConnection& open) {
    // Nothing to carry is stored as no file at all; one already gone counts as success.
    if (!open.carriesSomething())
        return !files::exists(file) || files::removeFile(file);
    QList<QByteArray> lines;
    appendOpen(lines, open);
    return files::replaceLines(file, lines);
}

CarryRead readProgress(const QString& file, Progress& progress) {
    progress = {};
    if (!files::exists(file))
        return CarryRead::Absent;
    QList<QByteArray> lines;
    bool number = false;
    bool size = false;
    if (files::readLines(file, lines, 6) && lines.size() >= 3 && !lines[0].isEmpty()) {
        progress.path = QFile::decodeName(lines[0]);
        progress.offset = lines[1].toLongLong(&number);
        progress.archived = lines[2].toLongLong(&size);
    }
    // The flags stay false after a failed or short read, so takeOpen() runs only when the three
    // leading lines are there.
    if (!number || !size || progress.offset < 0 || progress.archived < 0 || !takeOpen(lines, 3, progress.open)) {
        progress = {};
        return CarryRead::Unreadable;
    }
    return CarryRead::Read;
}

bool writeProgress(const QString& file, const Progress& progress) {
    QList<QByteArray> lines{QFile::encodeName(progress.path), QByteArray::number(progress.offset),
                            QByteArray::number(progress.archived)};
    appendOpen(lines, progress.open);
    return files::replaceLines(file, lines);
}
