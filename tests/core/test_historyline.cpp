// A history line's clock fields, read from its start or from its end, and the
// other program's midpoints with the two tests a history line is put to: the
// strike of phonechk and the exclusion of the day totals.

#include "core/codec.h"
#include "core/historyline.h"
#include "core/midpointindex.h"
#include "history_support.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// Builds history lines as text or as CP932 bytes, reads their clock fields and checks the results
// against fixed expectations or against a slower, plainer reckoning. The first tests read times
// from the line's start and from its end, then compare the reading from bytes with the reading of
// the decoded text. The later ones fill a MidpointIndex with other lines, seal it and ask whether
// a history line is struck or excluded. Fixed rows pin the borders, and seeded random runs look
// for disagreement between them.
Q_DECLARE_METATYPE(FieldsFrom)

namespace {

const QString kDate = u"1997.04.15"_s;

// Only the date and the two times vary, so two lines built here with the same date carry the same
// date text, which is what lets them meet in the index.
QString line(const QString& from, const QString& to, const QString& date = kDate) {
    return historyText(u"0123"_s, date, from, to);
}

// What the other program may write before the date, which only a reading from
// the end passes over.
const QString kOtherPrefix = u"another program's own columns "_s;

// The history line's end in bytes, with the two two-byte characters.
QByteArray tail(const QByteArray& date, const QByteArray& from, const QByteArray& to) {
    // The tail is 33 bytes long: ten for the date, five for the parentheses with their blank,
    // eight for each time and two for the tilde. Decoded it is 31 characters, since each two-byte
    // character becomes one.
    return date + "(\x81\x40) " + from + "\x81\x60" + to;
}

// What reading the decoded line from its end gives: the yardstick of the
// reading from bytes.
std::optional<TimedLine> decodedReading(const QByteArray& bytes) {
    return timedLine(decodeCp932(bytes), FieldsFrom::End);
}

// No range is checked, so hours past 23 can be given: a disconnect after midnight is counted on
// from the connect day, and at(24, 10, 0) stands for 87000 seconds.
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

        // Each call adds two rows with the same expectation. The row read from the end gets the
        // foreign prefix, which moves every field away from its usual place counted from the
        // start, so a reading that used the wrong end would fail.
        const auto both = [](const char* name, const QString& text, bool timed, Fixed connect, Fixed disconnect) {
            QTest::addRow("%s, read from the start", name)
                << text << FieldsFrom::Start << timed << connect << disconnect;
            QTest::addRow("%s, read from the end", name)
                << kOtherPrefix + text << FieldsFrom::End << timed << connect << disconnect;
        };
        both("a connection within one day", line(u"10:00:00"_s, u"10:30:15"_s), true, at(10, 0, 0), at(10, 30, 15));
        // 00:10:00 is less than 23:50:00, so a day is added to the disconnect: 600 + 86400 = 87000
        // seconds. Without it the connection would have a negative length and its midpoint would
        // be wrong.
        both("a disconnect earlier than the connect lies past midnight", line(u"23:50:00"_s, u"00:10:00"_s), true,
             at(23, 50, 0), at(24, 10, 0));
        // Only a disconnect strictly earlier than the connect is moved a day on. Equal times mean
        // a length of zero, not of 24 hours.
        both("equal times stay equal", line(u"10:00:00"_s, u"10:00:00"_s), true, at(10, 0, 0), at(10, 0, 0));
        // The connect value here is 0, the same number the failing rows carry, so a zero time must
        // not be taken as a sign of failure; has_value() alone tells the two apart.
        both("the first and the last second of the day", line(u"00:00:00"_s, u"23:59:59"_s), true, 0, at(23, 59, 59));
        both("a blank-padded hour reads as its number", line(u" 9:00:00"_s, u" 9:30:00"_s), true, at(9, 0, 0),
             at(9, 30, 0));
        // Each time keeps its eight characters, with the blank in place of a digit, so the fields
        // after it do not shift.
        both("a blank on either side of a digit is passed over", line(u"10:5 :00"_s, u"10:06: 7"_s), true, at(10, 5, 0),
             at(10, 6, 7));
        both("a part of blanks only is no number", line(u"10:00:00"_s, u"10:  :30"_s), false, 0, 0);
        both("a letter in a part is no number", line(u"1a:00:00"_s, u"10:30:00"_s), false, 0, 0);
        both("a sign is no digit", line(u"+9:00:00"_s, u"10:30:00"_s), false, 0, 0);
        both("24:00:00 is no time of day", line(u"23:00:00"_s, u"24:00:00"_s), false, 0, 0);
        both("a minute of 60 is no time of day", line(u"10:60:00"_s, u"11:30:00"_s), false, 0, 0);
        both("a second of 60 is no time of day", line(u"10:00:00"_s, u"10:30:60"_s), false, 0, 0);
        // An hour of 99 would otherwise start a connection after its end, a day later included.
        both("an hour of 99 is no time of day", line(u"99:00:00"_s, u"00:00:00"_s), false, 0, 0);

        // With one character gone the disconnect reads 10:30:0, which could pass for a time if the
        // missing place were ignored. An incomplete field must void the whole line.
        QTest::newRow("a line that ends inside its disconnect time holds no times, read from the start")
            << line(u"10:00:00"_s, u"10:30:00"_s).chopped(1) << FieldsFrom::Start << false << Fixed(0) << Fixed(0);
        // The text has 17 characters, too few for the 31 that date, parentheses and times take, so
        // counting back from the end would run past the beginning.
        QTest::newRow("a line shorter than the date and two times holds none, read from the end")
            << u"10:00:00～10:30:00"_s << FieldsFrom::End << false << Fixed(0) << Fixed(0);
        // This holds only for a reading from the start. Counted from the end, the fields would
        // fall on the added words.
        QTest::newRow("read from the start, what follows the 61st character is not read")
            << line(u"10:00:00"_s, u"10:30:00"_s) + u" and more"_s << FieldsFrom::Start << true << at(10, 0, 0)
            << at(10, 30, 0);
        QTest::newRow("an empty line holds no times") << QString() << FieldsFrom::End << false << Fixed(0) << Fixed(0);
    }
    void connectionSeconds() {
        QFETCH(QString, text);
        QFETCH(FieldsFrom, from);
        QFETCH(bool, timed);
        QFETCH(Fixed, connect);
        QFETCH(Fixed, disconnect);
        // The leading :: is needed because the test slot of the same name hides the free function
        // inside this class.
        const std::optional<ConnectionSeconds> s = ::connectionSeconds(text, from);
        // Whether there is a value is compared first, and the optional is opened only for rows
        // that expect one, since dereferencing an empty optional is undefined.
        QCOMPARE(s.has_value(), timed);
        if (timed)
            QCOMPARE(*s, (ConnectionSeconds{connect, disconnect}));
    }

    void connectionSecondsAndDate() {
        // The date key holds the date's characters as they stand, so dates
        // written differently never meet.
        const QString a = line(u"10:00:00"_s, u"10:30:00"_s);
        const QString b = line(u"10:00:00"_s, u"10:30:00"_s, u"1997. 4.15"_s);
        const std::optional<TimedLine> ta = timedLine(a, FieldsFrom::Start);
        // The blank-padded month makes the date key of b differ from that of a, although both name
        // the same day.
        const std::optional<TimedLine> tb = timedLine(kOtherPrefix + b, FieldsFrom::End);
        QVERIFY(ta && tb);
        QCOMPARE(ta->seconds, (ConnectionSeconds{at(10, 0, 0), at(10, 30, 0)}));
        QVERIFY(!(ta->date == tb->date));
        // The whole TimedLine is compared, date included: the same line must give the same key
        // from either end, whatever stands before it.
        QCOMPARE(timedLine(kOtherPrefix + a, FieldsFrom::End), ta);
        QVERIFY(!timedLine(line(u"10:00:00"_s, u"24:00:00"_s), FieldsFrom::Start));
    }

    // Reading a line's end from its bytes gives what reading it decoded gives,
    // or declines, and the line is decoded.
    void readingFromBytes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("inLayout");

        const QByteArray t = tail("1997.04.15", "10:00:00", "10:30:15");
        QTest::newRow("a history line") << encodeCp932(line(u"10:00:00"_s, u"10:30:15"_s)) << true;
        QTest::newRow("the tail alone") << t << true;
        // The literals are split because a hex escape takes every hex digit that follows: \x60
        // directly before 00:10:00 would swallow the zeros.
        QTest::newRow("a kanji in the parentheses, kana before the date")
            << QByteArray("\xC3\xDA\xCE\xB0"
                          " 0570 1997.04.15(\x96\xD8) 23:50:00\x81\x60"
                          "00:10:00")
            << true;
        // The byte after 0x81 is the date's 1, 0x31, which lies below 0x40 and so cannot be a
        // trail byte. The decoder therefore cannot pull the date's first digit into a two-byte
        // character.
        QTest::newRow("a lead byte right before the date stays a character of its own") << "\x81" + t << true;
        QTest::newRow("a trail byte before the date") << "\x81\x40\x60" + t << true;
        QTest::newRow("blank-padded and blank parts") << tail("1997. 4.15", " 9:00:00", "10:  :30") << true;
        QTest::newRow("a sign in a time") << tail("1997.04.15", "+9:00:00", "10:30:00") << true;
        QTest::newRow("an hour of 24") << tail("1997.04.15", "10:00:00", "24:00:00") << true;
        // The characters ?, / and < are all below 0x40, so none can be the second half of a
        // two-byte character. The date is taken as written and need not be a real one.
        QTest::newRow("other bytes below 0x40 in the date") << tail("19?7/04<15", "10:00:00", "10:30:00") << true;
        QTest::newRow("a control character in a time is decoded") << tail("1997.04.15", "10:00:00",
                                                                          "10:30:\x1f"
                                                                          "0")
                                                                  << false;
        QTest::newRow("a letter in a time is decoded") << tail("1997.04.15", "1a:00:00", "10:30:00") << false;
        // The letter O is 0x4F, a value that can also be a trail byte, so the byte reading
        // declines and leaves the line to the decoder.
        QTest::newRow("a letter in the date is decoded") << tail("1997.O4.15", "10:00:00", "10:30:00") << false;
        QTest::newRow("an ASCII tilde is decoded") << QByteArray("1997.04.15(\x81\x40) 10:00:00~10:30:00") << false;
        // The single-byte x shortens the tail to 32 bytes, but the two bytes in front bring the
        // line to 34. It is therefore long enough, and must be declined for its content.
        QTest::newRow("a letter in the parentheses is decoded") << QByteArray("x 1997.04.15(x) 10:00:00\x81\x60"
                                                                              "10:30:00")
                                                                << false;
        QTest::newRow("a lead byte without its trail is decoded") << QByteArray("1997.04.15(\x81\x20) 10:00:00\x81\x60"
                                                                                "10:30:00")
                                                                  << false;
        // Two one-byte kana fill exactly the two bytes of the tilde, so length and the positions
        // of the times are right and only the tilde's own bytes give the line away.
        QTest::newRow("a half-width kana where the tilde stands is decoded")
            << QByteArray("1997.04.15(\x81\x40) 10:00:00\xB1\xB1"
                          "10:30:00")
            << false;
        // One extra byte at the end shifts every field counted from there by one place.
        QTest::newRow("a carriage return at the end is decoded") << t + "\r" << false;
        QTest::newRow("one byte short is decoded") << t.mid(1) << false;
        QTest::newRow("an empty line is decoded") << QByteArray() << false;
    }
    void readingFromBytes() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, inLayout);
        const TimedTail read = timedLineFromEnd(bytes);
        QCOMPARE(read.inLayout, inLayout);
        // Both sides are optionals, so a line can be in the layout and still hold no times, as
        // with an hour of 24; then both readings must come out empty. For a declined line the
        // timed part is not looked at.
        if (inLayout)
            QCOMPARE(read.timed, decodedReading(bytes));
    }

    // Lines made of the bytes that matter most at the places of the tail, each
    // read both ways: wherever the bytes are read, they agree with the decoding.
    void readingFromBytesAgreesWithDecoding() {
        const QByteArray alphabet("0123456789 :.()\x81\x40\x60\x96\xD8\xB1\x82\x9F~a\r\x1f\xFD\xE0");
        // The two bytes before the tail leave room for the removal below: 35 bytes less one is
        // still more than the 33 of the tail, so length alone does not rule a line out.
        const QByteArray model = "x " + tail("1997.04.15", "23:59:58", "00:00:01");
        // The seed is fixed, so a failing line comes up again on the next run.
        QRandomGenerator random(26);
        int inLayout = 0;
        for (int i = 0; i < 50000; ++i) {
            QByteArray bytes = model;
            // From none to three bytes are changed. A quarter of the lines get no change and seven
            // eighths lose no byte, so about 10900 of the 50000 stay exactly as the model, already
            // more than the bound checked at the end.
            const int changes = int(random.bounded(4));
            for (int c = 0; c < changes; ++c)
                bytes[random.bounded(int(bytes.size()))] = alphabet[random.bounded(int(alphabet.size()))];
            if (random.bounded(8) == 0)
                bytes.remove(random.bounded(int(bytes.size())), 1);
            const TimedTail read = timedLineFromEnd(bytes);
            if (!read.inLayout)
                continue;
            ++inLayout;
            if (read.timed != decodedReading(bytes))
                QFAIL(qPrintable(u"read otherwise than decoded: "_s + QString::fromLatin1(bytes.toHex(' '))));
        }
        // Most lines keep the layout, so the comparison is not an empty one.
        QVERIFY2(inLayout > 10000, qPrintable(QString::number(inLayout)));
    }

    // Many dates, many midpoints on each: the index answers as the two rules
    // applied to every pair of lines answer.
    void manyDatesAnswerAsEveryPairCompared() {
        QRandomGenerator random(2604);
        // Seconds past the end of the day wrap to the next morning: 86409 becomes 00:00:09. The
        // reading then finds the disconnect earlier than the connect and adds the day again, so
        // the spread must stay below 24 hours.
        const auto clock = [](int second) {
            return u"%1:%2:%3"_s.arg(second / 3600 % 24, 2, 10, QChar(u'0'))
                .arg(second / 60 % 60, 2, 10, QChar(u'0'))
                .arg(second % 60, 2, 10, QChar(u'0'));
        };
        const auto randomLine = [&](int spread) {
            // Each of the 600 numbers gives a different date text, from 2 years, 12 months and 25
            // days. For example 337 gives 1991, month 2 and day 13, written "1991. 2.13".
            const int day = int(random.bounded(600));
            const QString date = u"%1.%2.%3"_s.arg(1990 + day / 300)
                                     .arg(1 + day / 25 % 12, 2, 10, QChar(u' '))
                                     .arg(1 + day % 25, 2, 10, QChar(u'0'));
            const int from = int(random.bounded(86400));
            return line(clock(from), clock(from + int(random.bounded(spread))), date);
        };
        QStringList others;
        // 6000 lines over 600 dates make about ten midpoints a date, so a search within one date
        // has several to choose from.
        for (int i = 0; i < 6000; ++i)
            others << randomLine(600);
        MidpointIndex index(FieldsFrom::Start);
        for (const QString& other : others)
            index.add(other);
        // Sealing comes after the last add and before the first question.
        index.seal();
        QList<TimedLine> timedOthers;
        for (const QString& other : others)
            timedOthers << *timedLine(other, FieldsFrom::Start);
        int struck = 0;
        int excluded = 0;
        for (int j = 0; j < 3000; ++j) {
            const QString history = randomLine(7200);
            const TimedLine h = *timedLine(history, FieldsFrom::Start);
            bool strikes = false;
            bool excludes = false;
            for (const TimedLine& o : std::as_const(timedOthers)) {
                // A midpoint belongs to the date its connection began on, even when it falls past
                // midnight, so it is never held against lines of the following date.
                if (!(o.date == h.date))
                    continue;
                // Halving an odd number of seconds leaves half a second: 10:00:00 to 10:00:01
                // gives 10:00:00.5, which the fixed-point value holds exactly.
                const Fixed m = o.seconds.connect + (o.seconds.disconnect - o.seconds.connect) / 2;
                // A strike needs a whole-second midpoint from one second after the connect to one
                // second after the disconnect, both included. For 10:00:00 to 10:10:00 that is
                // 10:00:01 to 10:10:01.
                strikes = strikes || (m % kFixedOne == 0 && h.seconds.connect + kFixedOne <= m &&
                                      m <= h.seconds.disconnect + kFixedOne);
                // Exclusion leaves out both ends and accepts half seconds, so neither test implies
                // the other.
                excludes = excludes || (h.seconds.connect < m && m < h.seconds.disconnect);
            }
            QCOMPARE(index.strikes(h), strikes);
            QCOMPARE(index.excludes(h), excludes);
            // This form gets the line's text beside its seconds, which carry no date, and must
            // agree with the form that is given the date already read.
            QCOMPARE(index.strikes(history, h.seconds), strikes);
            struck += strikes;
            excluded += excludes;
        }
        // Both answers come up often enough for the comparison to mean something.
        QVERIFY2(struck > 100 && excluded > 100, qPrintable(u"%1 %2"_s.arg(struck).arg(excluded)));
    }

    // Each row is run on lines read from their start and again on the same
    // lines behind a prefix, read from their end: both give the same answers.
    void theTwoMidpointTests_data() {
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<QString>("history");
        QTest::addColumn<bool>("strikes");
        QTest::addColumn<bool>("excludes");

        const QStringList tenToTwenty{line(u"10:00:00"_s, u"10:20:00"_s)}; // midpoint 10:10:00
        QTest::newRow("a midpoint inside the connection does both")
            << tenToTwenty << line(u"10:00:00"_s, u"10:30:00"_s) << true << true;
        // The earliest strike would be at 10:10:01, and exclusion wants a midpoint strictly later
        // than the connect.
        QTest::newRow("a midpoint on the connect time does neither")
            << tenToTwenty << line(u"10:10:00"_s, u"10:30:00"_s) << false << false;
        QTest::newRow("a midpoint one second after the connect time does both")
            << tenToTwenty << line(u"10:09:59"_s, u"10:30:00"_s) << true << true;
        QTest::newRow("a midpoint on the disconnect time strikes but does not exclude")
            << tenToTwenty << line(u"10:00:00"_s, u"10:10:00"_s) << true << false;
        QTest::newRow("a midpoint one second after the disconnect time strikes only")
            << tenToTwenty << line(u"09:40:00"_s, u"10:09:59"_s) << true << false;
        QTest::newRow("a midpoint two seconds after the disconnect time does neither")
            << tenToTwenty << line(u"09:40:00"_s, u"10:09:58"_s) << false << false;
        QTest::newRow("a midpoint on a half second excludes but never strikes")
            << QStringList{line(u"10:00:00"_s, u"10:00:01"_s)} << line(u"10:00:00"_s, u"10:00:01"_s) << false << true;
        // With connect and disconnect both at 10:09:59 the strike window shrinks to the single
        // second 10:10:00, where the midpoint lies, while no time lies strictly between two equal
        // ones.
        QTest::newRow("a connection of no length is never excluded")
            << tenToTwenty << line(u"10:09:59"_s, u"10:09:59"_s) << true << false;
        QTest::newRow("a connection past midnight has its midpoint at the end of the day")
            << QStringList{line(u"23:50:00"_s, u"00:10:00"_s)} << line(u"23:55:00"_s, u"00:05:00"_s) << true << true;
        // The midpoint is 24:00:00, counted as 86400 and not as 0, so it equals the disconnect of
        // 86399 plus one second.
        QTest::newRow("the end of the day is one second after 23:59:59")
            << QStringList{line(u"23:50:00"_s, u"00:10:00"_s)} << line(u"23:55:00"_s, u"23:59:59"_s) << true << false;
        QTest::newRow("the same times on another date do neither")
            << QStringList{line(u"10:00:00"_s, u"10:20:00"_s, u"1997.04.16"_s)} << line(u"10:00:00"_s, u"10:30:00"_s)
            << false << false;
        QTest::newRow("dates are compared as they are written")
            << QStringList{line(u"10:00:00"_s, u"10:20:00"_s, u"1997. 4.15"_s)} << line(u"10:00:00"_s, u"10:30:00"_s)
            << false << false;
        QTest::newRow("a blank-padded hour in either line is read as its number")
            << QStringList{line(u" 9:00:00"_s, u" 9:20:00"_s)} << line(u" 9:00:00"_s, u"09:30:00"_s) << true << true;
        QTest::newRow("an other connection whose times cannot be read adds no midpoint")
            << QStringList{line(u"10:00:00"_s, u"24:20:00"_s), line(u"1x:00:00"_s, u"10:20:00"_s), u"short"_s,
                           QString()}
            << line(u"10:00:00"_s, u"10:30:00"_s) << false << false;
        // The midpoints are 20:01:00, 10:00:00.5 and 08:01:00, added out of order. Only the
        // half-second one lies inside the connection, hence an exclusion without a strike.
        QTest::newRow("any one of several midpoints of the date does, whatever their order")
            << QStringList{line(u"20:00:00"_s, u"20:02:00"_s), line(u"10:00:00"_s, u"10:00:01"_s),
                           line(u"08:00:00"_s, u"08:02:00"_s)}
            << line(u"09:59:00"_s, u"10:01:00"_s) << false << true;
        QTest::newRow("whole and half midpoints of one date are both searched")
            << QStringList{line(u"10:00:00"_s, u"10:00:01"_s), line(u"10:00:00"_s, u"10:20:00"_s)}
            << line(u"10:05:00"_s, u"10:15:00"_s) << true << true;
        QTest::newRow("no other connections do neither")
            << QStringList{} << line(u"10:00:00"_s, u"10:30:00"_s) << false << false;
    }
    void theTwoMidpointTests() {
        QFETCH(QStringList, others);
        QFETCH(QString, history);
        QFETCH(bool, strikes);
        QFETCH(bool, excludes);
        for (const FieldsFrom from : {FieldsFrom::Start, FieldsFrom::End}) {
            const QString prefix = from == FieldsFrom::End ? kOtherPrefix : QString();
            MidpointIndex index(from);
            // An empty line stays empty, so the index also meets one with nothing in it when
            // reading from the end. Behind the prefix "short" grows to 35 characters, so there it
            // is no longer too short and must be turned down for what it holds.
            for (const QString& other : others)
                index.add(other.isEmpty() ? other : prefix + other);
            index.seal();
            const QString read = prefix + history;
            const std::optional<ConnectionSeconds> seconds = ::connectionSeconds(read, from);
            // Every row's history line must be readable; only the other lines may be faulty.
            QVERIFY(seconds);
            QCOMPARE(index.strikes(read, *seconds), strikes);
            QCOMPARE(index.excludes(read, *seconds), excludes);
        }
    }
};

// No application object is made, as nothing here needs an event loop. The moc file is included
// below because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_APPLESS_MAIN(TestHistoryLine)
#include "test_historyline.moc"
