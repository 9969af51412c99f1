// Shift-JIS text: the history line's special characters must round-trip to the
// exact bytes the files already on disk hold.

#include "core/codec.h"
#include "core/files.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Qt's own converter as the tables were made from it, the yardstick of every
// decode: a line feed is added so that a lead byte at the very end shows as a
// character, then taken off again; a line of plain ASCII is one character per byte.
QString referenceDecode(QByteArrayView bytes) {
    if (isAscii(bytes))
        return QString::fromLatin1(bytes.data(), bytes.size());
    static QStringDecoder decoder("windows-31j", QStringDecoder::Flag::Stateless);
    QByteArray terminated = bytes.toByteArray();
    terminated.append('\n');
    QString text = decoder.decode(terminated);
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

QByteArray referenceEncode(QStringView text) {
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        return text.toLatin1();
    static QStringEncoder encoder("windows-31j", QStringEncoder::Flag::Stateless);
    return encoder.encode(text);
}

QString hex(QByteArrayView bytes) {
    return QString::fromLatin1(bytes.toByteArray().toHex(' '));
}

} // namespace

class TestCodec : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("the ideographic space in parentheses") << u"(　) "_s << QByteArray("(\x81\x40) ");
        QTest::newRow("the full-width tilde") << u"～"_s << QByteArray("\x81\x60");
        QTest::newRow("half-width katakana are one byte each") << u"ﾓﾃﾞﾑ"_s << QByteArray("\xD3\xC3\xDE\xD1");
        QTest::newRow("kanji are two bytes")
            << u"切断中です。"_s << QByteArray("\x90\xd8\x92\x66\x92\x86\x82\xc5\x82\xb7\x81\x42");
        QTest::newRow("ascii stays as it is") << u"21:03:15"_s << QByteArray("21:03:15");
    }
    void roundTrip() {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(encodeCp932(text), bytes);
        QCOMPARE(decodeCp932(bytes), text);
    }

    void invalidBytesDecodeWithoutCrash() {
        // A lead byte with no trail byte, and a byte that is no character.
        const QString a = decodeCp932(QByteArray("AB\x81"));
        QVERIFY(a.startsWith(u"AB"));
        QVERIFY(a.size() >= 3);
        const QString b = decodeCp932(QByteArray("\xA0xyz"));
        QVERIFY(b.endsWith(u"xyz"));
    }

    // "\x81" leads a two-byte character and "@" is one of its trail bytes:
    // together they are the ideographic space. Split over two lines they stay
    // apart, whether the lines are read into a list or decoded one after the
    // other into one buffer.
    void aTornCharacterAtALineEndDoesNotReachIntoTheNextLine() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"two-lines.txt"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write("AB\x81\r\n@next\r\n"), qint64(12));
        file.close();
        const QString torn = decodeCp932(QByteArray("AB\x81"));
        QCOMPARE(decodeCp932(QByteArray("\x81@")), u"\u3000"_s);

        QStringList lines;
        QVERIFY(files::readTextLines(path, files::Decoding::Cp932, lines));
        QCOMPARE(lines, (QStringList{torn, u"@next"_s}));

        QString scratch;
        QStringList decoded;
        QCOMPARE(files::forEachLine(path,
                                    [&](QByteArrayView line) {
                                        decoded.append(decodeCp932(line, scratch).toString());
                                        return true;
                                    }),
                 files::ReadEnd::Completed);
        QCOMPARE(decoded, (QStringList{torn, u"@next"_s}));
    }

    // The tables must give what Qt's converter gives for every input. Every
    // byte alone and every pair of bytes, and in front of each pair a byte
    // that can lead, so a pair is also seen as the trail of another.
    void decodeMatchesQtForEveryOneAndTwoByteSequence() {
        for (int a = 0; a < 256; ++a) {
            const char one[1] = {char(a)};
            QCOMPARE(decodeCp932(QByteArrayView(one, 1)), referenceDecode(QByteArrayView(one, 1)));
            for (int b = 0; b < 256; ++b) {
                const char two[3] = {char(0x81), char(a), char(b)};
                for (int from = 0; from < 2; ++from) {
                    const QByteArrayView v(two + from, 3 - from);
                    const QString got = decodeCp932(v);
                    if (got != referenceDecode(v))
                        QFAIL(qPrintable(u"bytes "_s + hex(v) + u": "_s + got + u" against "_s + referenceDecode(v)));
                }
            }
        }
    }

    // A history line's end is read from its bytes on these grounds: a byte
    // from 0x20 to 0x3F is itself, and never the lead nor the trail of a pair,
    // so it is one character wherever it stands; formsCp932Pair says what the
    // converter joins.
    void aByteBelow0x40StandsAloneAndPairsAreWhatTheConverterJoins() {
        for (int a = 0; a < 256; ++a) {
            for (int b = 0; b < 256; ++b) {
                const char two[2] = {char(a), char(b)};
                const bool joined = referenceDecode(QByteArrayView(two, 2)).size() == 1;
                if (formsCp932Pair(uchar(a), uchar(b)) != joined)
                    QFAIL(qPrintable(u"bytes "_s + hex(QByteArrayView(two, 2))));
                if ((a < 0x40 || b < 0x40) && joined)
                    QFAIL(qPrintable(u"a byte below 0x40 in a pair: "_s + hex(QByteArrayView(two, 2))));
            }
        }
        for (int a = 0x20; a < 0x40; ++a) {
            const char one[1] = {char(a)};
            QCOMPARE(referenceDecode(QByteArrayView(one, 1)), QString(QChar(a)));
        }
    }

    void encodeMatchesQtForEveryCharacter() {
        // Each BMP code unit alone, beside an ASCII letter and beside a kanji
        // (a text with one character the tables lack goes to the converter whole).
        for (int c = 0; c < 0x10000; ++c) {
            const char16_t alone[1] = {char16_t(c)};
            const char16_t mixed[3] = {u'A', char16_t(c), u'漢'};
            for (QStringView v : {QStringView(alone, 1), QStringView(mixed, 3)}) {
                const QByteArray got = encodeCp932(v);
                if (got != referenceEncode(v))
                    QFAIL(qPrintable(u"U+"_s + QString::number(c, 16) + u": "_s + hex(got) + u" against "_s +
                                     hex(referenceEncode(v))));
            }
        }
    }

    // Random lines: bytes drawn mostly from the lead and trail ranges so that
    // torn, unassigned and well-formed characters follow each other closely;
    // their texts encoded again, with a surrogate now and then.
    void randomLinesMatchQt() {
        QRandomGenerator random(932);
        for (int round = 0; round < 200000; ++round) {
            const int length = int(random.bounded(40));
            QByteArray bytes;
            for (int i = 0; i < length; ++i) {
                switch (random.bounded(7)) {
                case 0:
                    bytes.append(char(random.bounded(256)));
                    break;
                case 1:
                    bytes.append(char(0x81 + random.bounded(0x1F)));
                    break;
                case 2:
                    bytes.append(char(0xE0 + random.bounded(0x20)));
                    break;
                case 3:
                    bytes.append(char(0x40 + random.bounded(0xC0)));
                    break;
                // A long run of printable ASCII, as lines mostly are, which
                // the decoder takes many bytes at a time.
                case 4:
                    for (int k = int(random.bounded(48)); k > 0; --k)
                        bytes.append(char(0x20 + random.bounded(0x5F)));
                    break;
                // Runs of ASCII, now and then a control character among them.
                default:
                    bytes.append(char(random.bounded(8) ? 0x20 + random.bounded(0x60) : random.bounded(0x20)));
                    break;
                }
            }
            const QString text = decodeCp932(bytes);
            if (text != referenceDecode(bytes))
                QFAIL(qPrintable(u"bytes "_s + hex(bytes)));
            QString again = text;
            if (!again.isEmpty() && random.bounded(8) == 0)
                again.insert(int(random.bounded(again.size())), QChar(char16_t(0xD800 + random.bounded(0x800))));
            if (encodeCp932(again) != referenceEncode(again))
                QFAIL(qPrintable(u"text of bytes "_s + hex(bytes)));
        }
    }
};

QTEST_APPLESS_MAIN(TestCodec)
#include "test_codec.moc"
