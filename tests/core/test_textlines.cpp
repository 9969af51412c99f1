// Lines kept in one buffer: what goes in comes out in order, blanks keep their
// places, and a copy or a first part stays readable after the original moves on.

#include "core/textlines.h"

#include <QtTest>

using namespace Qt::Literals::StringLiterals;

class TestTextLines : public QObject {
    Q_OBJECT
private slots:
    void linesComeOutAsTheyWentIn() {
        TextLines lines;
        lines.reserve(2, 4); // less room than the lines take: the buffer grows
        const QStringList in{u"ﾃﾚﾎｰﾀﾞｲ 1997.05.02"_s, QString(), u""_s, u"１２３"_s, u"x"_s};
        for (const QString& line : in)
            lines.append(line);
        lines.squeeze();
        QCOMPARE(lines.size(), in.size());
        QCOMPARE(lines.toList(), in);
        QVERIFY(lines.at(1).isEmpty());
        QCOMPARE(lines.at(3), u"１２３"_s);
        QCOMPARE(lines, TextLines(in));
        QVERIFY(!(lines == TextLines(in.mid(0, 4))));
        QVERIFY(!(lines == TextLines(QStringList{u"ﾃﾚﾎｰﾀﾞｲ 1997.05.02"_s, QString(), u""_s, u"１２３"_s, u"y"_s})));
    }

    void aCopyAndAFirstPartOutliveTheOriginal() {
        TextLines lines(QStringList{u"one"_s, u"two"_s, u"three"_s});
        const TextLines copy = lines;
        const TextLines firstTwo = lines.first(2);
        const TextLines all = lines.first(10);
        const TextLines none = lines.first(-1);
        lines.clear();
        lines.append(u"changed"_s);
        QCOMPARE(copy.toList(), (QStringList{u"one"_s, u"two"_s, u"three"_s}));
        QCOMPARE(firstTwo.toList(), (QStringList{u"one"_s, u"two"_s}));
        QCOMPARE(all, copy);
        QVERIFY(none.isEmpty());
        QCOMPARE(lines.toList(), QStringList{u"changed"_s});
    }
};

QTEST_GUILESS_MAIN(TestTextLines)
#include "test_textlines.moc"
