#include "history/horizon.h"

#include "core/files.h"
#include "core/modemlogformat.h"
#include "core/text.h"

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// The digits of a stamp's field as a number; -1 when one is no digit.
int digits(QByteArrayView text, qsizetype from, qsizetype count) {
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// The date of a line's stamp (MM-DD-YYYY at its start); invalid when the
// line opens with none.
QDate stampDate(QByteArrayView line) {
    if (line.size() < modemline::kStampLength || line[2] != '-' || line[5] != '-')
        return {};
    const int month = digits(line, 0, 2);
    const int day = digits(line, 3, 2);
    const int year = digits(line, 6, 4);
    if (month < 0 || day < 0 || year < 0)
        return {};
    return QDate(year, month, day);
}

} // namespace

qint64 horizonOffset(const QString& path, const QDate& horizon) {
    if (!horizon.isValid())
        return 0;
    return files::firstLineWhere(path, [&](QByteArrayView line) -> std::optional<bool> {
        const QDate date = stampDate(line);
        if (!date.isValid())
            return std::nullopt;
        return date >= horizon;
    });
}

void beginAtHorizon(const State& st, Services& sv, ModemlogWork& work) {
    const qint64 from = horizonOffset(work.at.log, st.modemhorizon);
    // A log that cannot be searched is read from its start, as before: its
    // scan then says what is wrong with it.
    if (from <= 0)
        return;
    work.at.read = from;
    sv.message(horizonMessage(st.modemhorizon, work.at.log));
}

namespace {
const QString kHorizonHeading = u"ﾓﾃﾞﾑのﾛｸﾞﾌｧｲﾙを、前回の請求期間の初め("_s;
} // namespace

QString horizonMessage(const QDate& horizon, const QString& path) {
    const QString date =
        padNumber(horizon.year(), 4) + u'.' + padNumber(horizon.month(), 2) + u'.' + padNumber(horizon.day(), 2);
    return messageLines({kHorizonHeading + date + u")から読み込みました。"_s, u"それより前の接続は数えません"_s, path});
}

bool isHorizonNotice(const QString& text) {
    return text.startsWith(kHorizonHeading);
}
