// The state file of an open connection, which the hooks' writer keeps and
// the live view reads: what of it is taken, and what makes it no state of
// an open connection. One table for both readers.

#include "core/connectionstate.h"

#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Both tests live in one made-up boot: kBoot names it and kNow is the present on its clock in
// nanoseconds, 65.183 seconds after the start that stateWith writes. stateWith gives a sound file
// with one line changed, parseState decides whether that is a state of ppp0 at all, and isOpenNow
// holds the parsed state against these two constants. kNow has to stay between 5234817000000 and
// 5400000000000, the late start in the table, or rows change their answer.
const QString kBoot = u"2c1e8f6a-6a1d-4b52-9b0e-7d3f0c6e1a42"_s;
constexpr qint64 kNow = 5300000000000;

// A state file of ppp0, begun at 5234817000000 on this boot's clock, with
// the line of `key` replaced by `line` (left out when `line` is empty).
QByteArray stateWith(const QByteArray& key, const QByteArray& line) {
    QByteArray text = "dozu32-modemlog connection 1\n";
    const QList<QByteArray> lines{"interface=ppp0",
                                  "number=0120123456",
                                  "bps=115200",
                                  "stamp=04-15-1997 21:03:12.45",
                                  "started=1997-04-15T21:03:12.450+09:00",
                                  "boottime_ns=5234817000000",
                                  "boot_id=" + kBoot.toLatin1()};
    bool replaced = false;
    for (const QByteArray& l : lines) {
        // The '=' keeps a key from matching a longer one that begins with it. An empty key matches
        // no line, so stateWith({}, line) keeps the seven lines and adds its own at the end.
        if (!key.isEmpty() && l.startsWith(key + '=')) {
            replaced = true;
            if (!line.isEmpty())
                text += line + '\n';
            continue;
        }
        text += l + '\n';
    }
    // `replaced` is also set when a line is left out, so a dropped line does not come back here.
    if (!replaced && !line.isEmpty())
        text += line + '\n';
    return text;
}

} // namespace

class TestConnectionState : public QObject {
    Q_OBJECT

private slots:
    // A row that is read but not open holds a sound state that starts after kNow, belongs to
    // another boot or carries an end. A row that is not read cannot be open.
    void whatIsAStateOfAnOpenConnection_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("read"); // a state file of ppp0 at all
        QTest::addColumn<bool>("open"); // open now, in this boot
        QTest::newRow("the writer's own file") << stateWith({}, {}) << true << true;
        QTest::newRow("a key of a later version is skipped") << stateWith({}, "modem=usb0") << true << true;
        QTest::newRow("no boot time") << stateWith("boottime_ns", {}) << false << false;
        QTest::newRow("an empty boot time") << stateWith("boottime_ns", "boottime_ns=") << false << false;
        QTest::newRow("a boot time that is no number")
            << stateWith("boottime_ns", "boottime_ns=52348x7000000") << false << false;
        QTest::newRow("a negative boot time") << stateWith("boottime_ns", "boottime_ns=-5") << false << false;
        // Twenty digits are beyond a signed 64-bit count, whose largest value has nineteen.
        QTest::newRow("a boot time too large for the clock")
            << stateWith("boottime_ns", "boottime_ns=99999999999999999999") << false << false;
        QTest::newRow("a start later than now on the boot clock")
            << stateWith("boottime_ns", "boottime_ns=5400000000000") << true << false;
        QTest::newRow("no start stamp") << stateWith("stamp", {}) << false << false;
        QTest::newRow("an empty number is a dial without one") << stateWith("number", "number=") << true << true;
        QTest::newRow("no interface") << stateWith("interface", {}) << false << false;
        QTest::newRow("the state of another interface") << stateWith("interface", "interface=ppp1") << false << false;
        QTest::newRow("of another boot") << stateWith("boot_id", "boot_id=another-boot") << true << false;
        // The heading and its line feed are 29 bytes, so mid(29) starts exactly at
        // "interface=ppp0". A changed heading in stateWith needs a new number here.
        QTest::newRow("no heading") << stateWith({}, {}).mid(29) << false << false;
        QTest::newRow("larger than any state file")
            << stateWith({}, "padding=" + QByteArray(kMaxStateSize, 'x')) << false << false;
        QTest::newRow("ended by a down that could not write")
            << stateWith({}, "ended_ns=5240000000000") << true << false;
        // The start is 5234817000000, so this end lies before it, while 5240000000000 in the row
        // above is 5.183 seconds after it.
        QTest::newRow("ended before it began") << stateWith({}, "ended_ns=5000000000000") << false << false;
        QTest::newRow("an end that is no number") << stateWith({}, "ended_ns=soon") << false << false;
    }
    void whatIsAStateOfAnOpenConnection() {
        QFETCH(QByteArray, text);
        QFETCH(bool, read);
        QFETCH(bool, open);
        QString why;
        const std::optional<ConnectionState> c = parseState(text, u"ppp0", why);
        QCOMPARE(c.has_value(), read);
        // The reason is filled exactly when the state is refused.
        QCOMPARE(why.isEmpty(), read);
        // The && stops at an empty optional, so a refused text counts as not open and is not
        // dereferenced.
        QCOMPARE(c && isOpenNow(*c, kBoot, kNow), open);
    }

    // What the writer writes is what both read back, the end included.
    void theTextReadsBackAsWritten() {
        QString why;
        std::optional<ConnectionState> c = parseState(stateWith({}, {}), u"ppp0", why);
        QVERIFY(c);
        QCOMPARE(c->boottimeNs, qint64(5234817000000));
        // -1 stands for a connection with no end written.
        QCOMPARE(c->endedNs, qint64(-1));
        c->endedNs = 5240000000000;
        const std::optional<ConnectionState> again = parseState(stateText(*c), u"ppp0", why);
        QVERIFY(again);
        QCOMPARE(again->endedNs, c->endedNs);
        QCOMPARE(again->stamp, c->stamp);
        QCOMPARE(again->started, c->started);
        // Comparing the two texts also covers the fields not compared one by one above.
        QCOMPARE(stateText(*again), stateText(*c));
    }
};

QTEST_GUILESS_MAIN(TestConnectionState)
#include "test_connectionstate.moc"
