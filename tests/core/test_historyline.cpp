// A history line's clock fields, read from its start or from its end, and the
// other program's midpoints with the two tests a history line is put to: the
// strike of phonechk and the exclusion of the day totals.

#include "core/historyline.h"
#include "core/midpointindex.h"
#include "history_support.h"

#include <QtTest>

Q_DECLARE_METATYPE(FieldsFrom)

namespace {

const QString kDate = u"1997.04.15"_qs;

QString line(const QString& from, const QString& to, const QString& date = kDate) {
    return historyText(u"0123"_qs, date, from, to);
}

// What the other program may write before the date, which only a reading from
// the end passes over.
const QString kOtherPrefix = u"another program's own columns "_qs;

Fixed at(int h, int m, int s) {
    return fixedSeconds(3600 * h + 60 * m + s);
}

} // namespace

class TestHistoryLine : public QObject {
    Q_OBJECT
private slots:
    void connectionSeconds_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<FieldsFrom>("from");
        QTest::addColumn<bool>("timed");
        QTest::addColumn<Fixed>("connect");
        QTest::addColumn<Fixed>("disconnect");

        const auto both = [](const char* name, const QString& text, bool timed, Fixed connect, Fixed disconnect) {
            QTest::addRow("%s, read from the start", name)
                << text << FieldsFrom::Start << timed << connect << disconnect;
            QTest::addRow("%s, read from the end", name)
                << kOtherPrefix + text << FieldsFrom::End << timed << connect << disconnect;
        };
        both("a connection within one day", line(u"10:00:00"_qs, u"10:30:15"_qs), true, at(10, 0, 0), at(10, 30, 15));
        both("a disconnect earlier than the connect lies past midnight", line(u"23:50:00"_qs, u"00:10:00"_qs), true,
             at(23, 50, 0), at(24, 10, 0));
        both("equal times stay equal", line(u"10:00:00"_qs, u"10:00:00"_qs), true, at(10, 0, 0), at(10, 0, 0));
        both("the first and the last second of the day", line(u"00:00:00"_qs, u"23:59:59"_qs), true, 0, at(23, 59, 59));
        both("a blank-padded hour reads as its number", line(u" 9:00:00"_qs, u" 9:30:00"_qs), true, at(9, 0, 0),
             at(9, 30, 0));
        both("a blank on either side of a digit is passed over", line(u"10:5 :00"_qs, u"10:06: 7"_qs), true,
             at(10, 5, 0), at(10, 6, 7));
        both("a part of blanks only is no number", line(u"10:00:00"_qs, u"10:  :30"_qs), false, 0, 0);
        both("a letter in a part is no number", line(u"1a:00:00"_qs, u"10:30:00"_qs), false, 0, 0);
        both("a sign is no digit", line(u"+9:00:00"_qs, u"10:30:00"_qs), false, 0, 0);
        both("24:00:00 is no time of day", line(u"23:00:00"_qs, u"24:00:00"_qs), false, 0, 0);
        both("a minute of 60 is no time of day", line(u"10:60:00"_qs, u"11:30:00"_qs), false, 0, 0);
        both("a second of 60 is no time of day", line(u"10:00:00"_qs, u"10:30:60"_qs), false, 0, 0);
        // An hour of 99 would otherwise start a connection after its end, a day later included.
        both("an hour of 99 is no time of day", line(u"99:00:00"_qs, u"00:00:00"_qs), false, 0, 0);

        QTest::newRow("a line that ends inside its disconnect time holds no times, read from the start")
            << line(u"10:00:00"_qs, u"10:30:00"_qs).chopped(1) << FieldsFrom::Start << false << Fixed(0) << Fixed(0);
        QTest::newRow("a line shorter than the date and two times holds none, read from the end")
            << u"10:00:00～10:30:00"_qs << FieldsFrom::End << false << Fixed(0) << Fixed(0);
        QTest::newRow("read from the start, what follows the 61st character is not read")
            << line(u"10:00:00"_qs, u"10:30:00"_qs) + u" and more"_qs << FieldsFrom::Start << true << at(10, 0, 0)
            << at(10, 30, 0);
        QTest::newRow("an empty line holds no times") << QString() << FieldsFrom::End << false << Fixed(0) << Fixed(0);
    }
    void connectionSeconds() {
        QFETCH(QString, text);
        QFETCH(FieldsFrom, from);
        QFETCH(bool, timed);
        QFETCH(Fixed, connect);
        QFETCH(Fixed, disconnect);
        const std::optional<ConnectionSeconds> s = ::connectionSeconds(text, from);
        QCOMPARE(s.has_value(), timed);
        if (timed)
            QCOMPARE(*s, (ConnectionSeconds{connect, disconnect}));
    }

    // Each row is run on lines read from their start and again on the same
    // lines behind a prefix, read from their end: both give the same answers.
    void theTwoMidpointTests_data() {
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<QString>("history");
        QTest::addColumn<bool>("strikes");
        QTest::addColumn<bool>("excludes");

        const QStringList tenToTwenty{line(u"10:00:00"_qs, u"10:20:00"_qs)}; // midpoint 10:10:00
        QTest::newRow("a midpoint inside the connection does both")
            << tenToTwenty << line(u"10:00:00"_qs, u"10:30:00"_qs) << true << true;
        QTest::newRow("a midpoint on the connect time does neither")
            << tenToTwenty << line(u"10:10:00"_qs, u"10:30:00"_qs) << false << false;
        QTest::newRow("a midpoint one second after the connect time does both")
            << tenToTwenty << line(u"10:09:59"_qs, u"10:30:00"_qs) << true << true;
        QTest::newRow("a midpoint on the disconnect time strikes but does not exclude")
            << tenToTwenty << line(u"10:00:00"_qs, u"10:10:00"_qs) << true << false;
        QTest::newRow("a midpoint one second after the disconnect time strikes only")
            << tenToTwenty << line(u"09:40:00"_qs, u"10:09:59"_qs) << true << false;
        QTest::newRow("a midpoint two seconds after the disconnect time does neither")
            << tenToTwenty << line(u"09:40:00"_qs, u"10:09:58"_qs) << false << false;
        QTest::newRow("a midpoint on a half second excludes but never strikes")
            << QStringList{line(u"10:00:00"_qs, u"10:00:01"_qs)} << line(u"10:00:00"_qs, u"10:00:01"_qs) << false
            << true;
        QTest::newRow("a connection of no length is never excluded")
            << tenToTwenty << line(u"10:09:59"_qs, u"10:09:59"_qs) << true << false;
        QTest::newRow("a connection past midnight has its midpoint at the end of the day")
            << QStringList{line(u"23:50:00"_qs, u"00:10:00"_qs)} << line(u"23:55:00"_qs, u"00:05:00"_qs) << true
            << true;
        QTest::newRow("the end of the day is one second after 23:59:59")
            << QStringList{line(u"23:50:00"_qs, u"00:10:00"_qs)} << line(u"23:55:00"_qs, u"23:59:59"_qs) << true
            << false;
        QTest::newRow("the same times on another date do neither")
            << QStringList{line(u"10:00:00"_qs, u"10:20:00"_qs, u"1997.04.16"_qs)}
            << line(u"10:00:00"_qs, u"10:30:00"_qs) << false << false;
        QTest::newRow("dates are compared as they are written")
            << QStringList{line(u"10:00:00"_qs, u"10:20:00"_qs, u"1997. 4.15"_qs)}
            << line(u"10:00:00"_qs, u"10:30:00"_qs) << false << false;
        QTest::newRow("a blank-padded hour in either line is read as its number")
            << QStringList{line(u" 9:00:00"_qs, u" 9:20:00"_qs)} << line(u" 9:00:00"_qs, u"09:30:00"_qs) << true
            << true;
        QTest::newRow("an other connection whose times cannot be read adds no midpoint")
            << QStringList{line(u"10:00:00"_qs, u"24:20:00"_qs), line(u"1x:00:00"_qs, u"10:20:00"_qs), u"short"_qs,
                           QString()}
            << line(u"10:00:00"_qs, u"10:30:00"_qs) << false << false;
        QTest::newRow("any one of several midpoints of the date does, whatever their order")
            << QStringList{line(u"20:00:00"_qs, u"20:02:00"_qs), line(u"10:00:00"_qs, u"10:00:01"_qs),
                           line(u"08:00:00"_qs, u"08:02:00"_qs)}
            << line(u"09:59:00"_qs, u"10:01:00"_qs) << false << true;
        QTest::newRow("whole and half midpoints of one date are both searched")
            << QStringList{line(u"10:00:00"_qs, u"10:00:01"_qs), line(u"10:00:00"_qs, u"10:20:00"_qs)}
            << line(u"10:05:00"_qs, u"10:15:00"_qs) << true << true;
        QTest::newRow("no other connections do neither")
            << QStringList{} << line(u"10:00:00"_qs, u"10:30:00"_qs) << false << false;
    }
    void theTwoMidpointTests() {
        QFETCH(QStringList, others);
        QFETCH(QString, history);
        QFETCH(bool, strikes);
        QFETCH(bool, excludes);
        for (const FieldsFrom from : {FieldsFrom::Start, FieldsFrom::End}) {
            const QString prefix = from == FieldsFrom::End ? kOtherPrefix : QString();
            MidpointIndex index(from);
            for (const QString& other : others)
                index.add(other.isEmpty() ? other : prefix + other);
            index.seal();
            const QString read = prefix + history;
            const std::optional<ConnectionSeconds> seconds = ::connectionSeconds(read, from);
            QVERIFY(seconds);
            QCOMPARE(index.strikes(read, *seconds), strikes);
            QCOMPARE(index.excludes(read, *seconds), excludes);
        }
    }
};

QTEST_APPLESS_MAIN(TestHistoryLine)
#include "test_historyline.moc"
