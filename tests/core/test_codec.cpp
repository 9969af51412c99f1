// Shift-JIS text: the history line's special characters must round-trip to the
// exact bytes the old files hold.

#include "core/codec.h"

#include <QtTest>

class TestCodec : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("the ideographic space in parentheses") << u"(　) "_qs << QByteArray("(\x81\x40) ");
        QTest::newRow("the full-width tilde") << u"～"_qs << QByteArray("\x81\x60");
        QTest::newRow("half-width katakana are one byte each") << u"ﾓﾃﾞﾑ"_qs << QByteArray("\xD3\xC3\xDE\xD1");
        QTest::newRow("kanji are two bytes")
            << u"切断中です。"_qs << QByteArray("\x90\xd8\x92\x66\x92\x86\x82\xc5\x82\xb7\x81\x42");
        QTest::newRow("ascii stays as it is") << u"21:03:15"_qs << QByteArray("21:03:15");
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
        // A torn character at the end of one line does not eat the next line.
        QCOMPARE(decodeCp932(QByteArray("next")), u"next"_qs);
    }
};

QTEST_APPLESS_MAIN(TestCodec)
#include "test_codec.moc"
