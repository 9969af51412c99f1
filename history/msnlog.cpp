#include "history/msnlog.h"

#include "core/codec.h"
#include "core/files.h"
#include "core/programfiles.h"

#include <QSet>

namespace {

// Where the parts of a stamp "MM-DD-YYYY HH:MM:SS" start.
constexpr qsizetype kStampMonth = 0;
constexpr qsizetype kStampDay = 3;
constexpr qsizetype kStampYear = 6;
constexpr qsizetype kStampTime = 11;

} // namespace

QString historyLine(const ConnRecord& record) {
    // Stamps are "MM-DD-YYYY HH:MM:SS"; the line stores the date as YYYY.MM.DD.
    const QStringView connect(record.connectStamp);
    const QStringView disconnect(record.disconnectStamp);
    QString line;
    line.reserve(kHistoryLineLength);
    line += QStringView(record.number).left(kNumberField.length);
    line = line.leftJustified(kNumberField.length, u' ');
    line += connect.mid(kStampYear, kYearField.length);
    line += kDateSeparator;
    line += connect.mid(kStampMonth, kMonthField.length);
    line += kDateSeparator;
    line += connect.mid(kStampDay, kDayField.length);
    line += kDateTimeSeparator;
    line += connect.mid(kStampTime, kConnectField.length);
    line += kTimeSeparator;
    line += disconnect.mid(kStampTime, kDisconnectField.length);
    return line;
}

QList<bool> firstOccurrences(const QList<QByteArray>& lines) {
    QList<bool> keep(lines.size(), false);
    QSet<QByteArray> seen;
    seen.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.isEmpty())
            continue;
        const qsizetype before = seen.size();
        seen.insert(line);
        keep[i] = seen.size() != before;
    }
    return keep;
}

void appendmsnlog(State& st, Services& sv) {
    QList<QByteArray> lines;
    lines.reserve(st.connlog.size());
    for (const ConnRecord& record : std::as_const(st.connlog)) {
        if (record.connectStamp.isEmpty())
            break;
        lines.append(encodeCp932(historyLine(record)));
    }
    // The append is all or nothing and creates a missing file, so the history
    // exists afterwards and is never left with a torn line. One retry covers
    // a passing failure; a second failure leaves the history as it was.
    const QString path = historyFile(sv);
    if (files::appendLines(path, lines) || files::appendLines(path, lines))
        st.connlogpending = false;
}

void msnlogchk(State& st, Services& sv, HistoryTable table) {
    st.msnlines.clear();
    st.msncount = 0;
    st.msnlogpath = historyFile(sv);
    QList<QByteArray> lines;
    // A missing or unreadable file, or one too long for the table, is left alone.
    if (!files::readLines(st.msnlogpath, lines, kHistoryCapacity) || lines.size() >= kHistoryCapacity)
        return;

    // The bytes as read are what is written back, so a line the code page
    // cannot express is neither altered nor taken for another line.
    const QList<bool> keep = firstOccurrences(lines);
    QList<QByteArray> kept;
    kept.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (keep[i])
            kept.append(lines[i]);
    if (table == HistoryTable::Fill) {
        st.msnlines.reserve(lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            st.msnlines.append(keep[i] ? decodeCp932(lines[i]) : QString());
        st.msncount = static_cast<qint16>(lines.size());
    }

    // Nothing repeated and every line already ended in CR LF: the file is what
    // a rewrite would make, so it is left as it is (no needless disk writes).
    if (kept.size() == lines.size() && files::sizeMatchesLines(st.msnlogpath, lines))
        return;
    if (!files::replaceLines(st.msnlogpath, kept))
        sv.message(u"msnlog.txt書き込みerror:step by msnlogchk"_qs);
}

void loadmsnlog(State& st, Services& sv) {
    st.msnlines.clear();
    st.msncount = 0;
    st.msnlogpath = historyFile(sv);
    QStringList lines;
    if (!files::readTextLines(st.msnlogpath, lines, kHistoryCapacity)) {
        sv.message(messageLines({u"msnlog.txtを開けませんでした。"_qs, u"パスを確認してください"_qs}));
        return;
    }
    st.msnlines = std::move(lines);
    st.msncount = static_cast<qint16>(st.msnlines.size());
}
