// Qt's own texts in the program's windows are Japanese.

#include "ui/translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class TestTranslations : public QObject {
    Q_OBJECT
private slots:
    void qtTextsAreJapanese();
};

void TestTranslations::qtTextsAreJapanese() {
    QDialogButtonBox before(QDialogButtonBox::Cancel);
    QCOMPARE(before.button(QDialogButtonBox::Cancel)->text(), u"Cancel"_s);

    QVERIFY(installQtTranslations(*qApp));

    // The buttons of a message box and the labels of the file dialog.
    QDialogButtonBox after(QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    QCOMPARE(after.button(QDialogButtonBox::Cancel)->text(), u"キャンセル"_s);
    QVERIFY(!after.button(QDialogButtonBox::Open)->text().contains(u"Open"_s));
    const QString lookIn = QCoreApplication::translate("QFileDialog", "Look in:");
    QVERIFY2(lookIn != u"Look in:"_s, qPrintable(lookIn));
}

QTEST_MAIN(TestTranslations)
#include "test_translations.moc"
