// Which of pppd's links the hooks record: the rule itself, on the tty pppd
// names and the options of its peer, beside the hooks' runs of a real pppd
// script. A link billed by volume or not at all must never be billed by time.

#include "dialers/dialsource.h"
#include "dialers/dialup.h"

#include <QtTest>

#include <optional>

using namespace Qt::Literals::StringLiterals;

// One table of tty names and peer options is run through isDialupLink, with each peer's text first
// split into words by optionWords. The tty is an optional because two cases that look alike get
// opposite answers: no value means pppd did not name a tty, an empty string means the link has
// none. This declaration lets Qt Test carry that type in a column.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestDialup : public QObject {
    Q_OBJECT
private slots:
    void onlyLinksOverAModemAreDialup_data() {
        QTest::addColumn<std::optional<QString>>("tty");
        QTest::addColumn<QString>("peer"); // the peer's options file
        QTest::addColumn<bool>("dialup");
        const QString modem = u"/dev/ttyS0\n115200\nconnect \"chat -f /etc/chatscripts/isp\"\n"_s;
        // Qt Test wants the streamed type to match the column's exactly; the parameter turns a
        // plain string into the optional.
        const auto row = [](const char* name, std::optional<QString> tty, const QString& peer, bool dialup) {
            QTest::newRow(name) << tty << peer << dialup;
        };
        row("a serial modem", u"/dev/ttyS0"_s, modem, true);
        row("a USB modem", u"/dev/ttyUSB0"_s, modem, true);
        row("a USB modem of the ACM kind", u"/dev/ttyACM0"_s, modem, true);
        row("a modem by its stable name", u"/dev/serial/by-id/usb-Modem_123-if00"_s, modem, true);
        row("a link whose tty pppd did not say, without a peer", std::nullopt, QString(), true);
        row("pptp on a Unix98 pseudo-terminal", u"/dev/pts/3"_s, modem, false);
        row("the pseudo-terminal master", u"/dev/ptmx"_s, modem, false);
        row("a BSD pseudo-terminal ttyp0", u"/dev/ttyp0"_s, modem, false);
        row("a BSD pseudo-terminal ttyzf", u"/dev/ttyzf"_s, modem, false);
        // BSD names are tty, a letter from p to z or a to e, and a hexadecimal digit. Case
        // matters: ttyS0 is a serial port.
        row("a BSD pseudo-terminal ttya0", u"/dev/ttya0"_s, modem, false);
        row("a BSD pseudo-terminal ttyc5", u"/dev/ttyc5"_s, modem, false);
        row("a BSD pseudo-terminal ttye9", u"/dev/ttye9"_s, modem, false);
        row("a BSD pseudo-terminal's master ptya0", u"/dev/ptya0"_s, modem, false);
        row("PPPoE on a network interface", u"eth0"_s, u"plugin rp-pppoe.so eth0\n"_s, false);
        // The plugin outweighs a tty that would pass by itself, and is recognised with a folder
        // before its name.
        row("PPPoE by pppd 2.5's plugin, even with a /dev name", u"/dev/ttyS0"_s,
            u"plugin /usr/lib/pppd/2.5.0/pppoe.so\nnic-eth0\n"_s, false);
        row("PPPoA on its virtual circuit", u"0.38"_s, u"plugin pppoatm.so\n0.38\n"_s, false);
        row("PPPoA named by a /dev tty in its peer", u"/dev/ttyS0"_s, u"plugin pppoatm.so\n0.38\n"_s, false);
        row("PPPoA by its quoted full path", u"/dev/ttyS0"_s, u"plugin \"/usr/lib/pppd/2.4.9/pppoatm.so\"\n"_s, false);
        row("L2TP by the kernel's plugin", u"/dev/ttyS0"_s, u"plugin pppol2tp.so\n"_s, false);
        row("L2TP on a pseudo-terminal", u"/dev/pts/0"_s, QString(), false);
        row("PPTP by its plugin", u"/dev/ttyS0"_s, u"plugin pptp.so\n"_s, false);
        // A plugin line alone must not rule a modem out.
        row("a plugin that carries no link", u"/dev/ttyS0"_s, u"plugin passwordfd.so\n"_s, true);
        row("no tty at all", QString(), modem, false);
        row("/dev alone", u"/dev/"_s, modem, false);
        // Starts with /dev/ but leads to /tmp/ttyS0, so comparing the prefix is not enough.
        row("a name that climbs out of /dev", u"/dev/../tmp/ttyS0"_s, modem, false);
    }
    void onlyLinksOverAModemAreDialup() {
        QFETCH(std::optional<QString>, tty);
        QFETCH(QString, peer);
        QFETCH(bool, dialup);
        QCOMPARE(isDialupLink(tty, optionWords(peer)), dialup);
    }
};

QTEST_GUILESS_MAIN(TestDialup)
#include "test_dialup.moc"
