// Writes a month of a plausible modem log for the billing period that contains
// today, and points the settings at it, so a newcomer can see a filled month
// without touching their own files. Usage: demolog DIR (the log goes to
// DIR/modemlog.txt; the settings are those of $XDG_CONFIG_HOME).

#include "core/codec.h"
#include "core/files.h"
#include "core/historyline.h"
#include "core/settings.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QRandomGenerator>
#include <QTime>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kNumber = u"0120123456"_s;
const QString kOtherNumber = u"0311112222"_s;

QString stamp(const QDate& d, const QTime& t, int hundredths) {
    return d.toString(u"MM-dd-yyyy"_s) + u' ' + t.toString(u"HH:mm:ss"_s) + u'.' +
           QString::number(hundredths).rightJustified(2, u'0') + u" - "_s;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: demolog DIR\n", stderr);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir);
    const QString logPath = dir + u"/modemlog.txt"_s;

    QRandomGenerator rng(19970415);
    QList<QByteArray> lines;
    auto add = [&](const QString& text) { lines.append(encodeCp932(text)); };

    const QDate today = QDate::currentDate();
    const QDate first(today.year(), today.month(), 1);
    for (QDate d = first.addMonths(-1).addDays(20); d <= today; d = d.addDays(1)) {
        const int sessions = rng.bounded(4); // some days have none
        QTime t(8 + rng.bounded(3), rng.bounded(60), rng.bounded(60));
        for (int s = 0; s < sessions; ++s) {
            const bool other = rng.bounded(6) == 0;
            add(stamp(d, t, rng.bounded(100)) + u"ﾓﾃﾞﾑを初期化中です。"_s);
            t = t.addSecs(2);
            if (rng.bounded(8) == 0) {
                // A dial that gets no answer: the modem is initialised again.
                add(stamp(d, t, rng.bounded(100)) + u"受信 : ATDT"_s + kNumber + u"<cr>"_s);
                t = t.addSecs(40);
                add(stamp(d, t, rng.bounded(100)) + u"ﾓﾃﾞﾑを初期化中です。"_s);
                t = t.addSecs(5);
            }
            add(stamp(d, t, rng.bounded(100)) + u"受信 : ATDT"_s + (other ? kOtherNumber : kNumber) + u"<cr>"_s);
            t = t.addSecs(25);
            add(stamp(d, t, rng.bounded(100)) + u"28800 bps で接続が確立しました。"_s);
            const int minutes = 5 + rng.bounded(90);
            const QTime end = t.addSecs(minutes * 60 + rng.bounded(60));
            if (end < t)
                break; // keep the demo's connections within their day
            t = end;
            add(stamp(d, t, rng.bounded(100)) + u"切断中です。"_s);
            t = t.addSecs(3600 + rng.bounded(4 * 3600));
            if (t.hour() < 8)
                break;
        }
    }
    // A log of an earlier demo, if there is one, is replaced.
    (void)files::removeFile(logPath);
    if (!files::appendLines(logPath, lines)) {
        std::fputs("demolog: cannot write the modem log\n", stderr);
        return 1;
    }

    IniSettingsStore store;
    writeSetting(store, kModemSetting, QDir(dir).absoluteFilePath(u"modemlog.txt"_s));
    writeSetting(store, kTelnoSetting, kNumber.leftJustified(kNumberField.length, u' '));
    std::printf("demo modem log with %d lines: %s\n", int(lines.size()), logPath.toLocal8Bit().constData());
    return 0;
}
