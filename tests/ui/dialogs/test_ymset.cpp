// The display year and month dialog: arrows, their faces, the keys that step
// as they do, and the period it sets.

#include "dialogtest.h"
#include "fakeservices.h"
#include "tests/ui/findcontrol.h"

#include "ui/dialogs/arrowfaces.h"
#include "ui/dialogs/ymset.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace {

// The controls of ymset, found by name.
struct YmsetControls {
    // The members stand in the order in which controls() lists its initialisers. Two neighbours of
    // one type could be swapped there without a compile error, so a change here needs the same
    // change there.
    QLabel* Label1;
    QLineEdit* Text1;
    // Index 0 is the up arrow and index 1 the down arrow. Image3 steps the year in Text1; Image4
    // has the same order and steps the month in Text2.
    std::array<Picture*, 2> Image3;
    QLabel* Label2;
    QLineEdit* Text2;
    std::array<Picture*, 2> Image4;
    QLabel* Label3;
    QPushButton* Command1;
    QPushButton* Command2;
    // The two faces of an up arrow as the tests expect them: 0 raised, 1 pressed. Image2 holds the
    // same pair for a down arrow. Both are drawn by controls(), not looked up in the window.
    std::array<QPixmap, 2> Image1;
    std::array<QPixmap, 2> Image2;
};

// The struct is built anew on each call, so the tests can call this wherever they need a control.
// A name that the window lacks ends the whole program through findControl, not just the running
// test. The faces go through QPixmap::fromImage so that they have taken the same road as a pixmap
// on screen before they are compared.
YmsetControls controls(const ymset& w) {
    return {findControl<QLabel>(w, u"Label1"_s),
            findControl<QLineEdit>(w, u"Text1"_s),
            {findControl<Picture>(w, u"Image3(0)"_s), findControl<Picture>(w, u"Image3(1)"_s)},
            findControl<QLabel>(w, u"Label2"_s),
            findControl<QLineEdit>(w, u"Text2"_s),
            {findControl<Picture>(w, u"Image4(0)"_s), findControl<Picture>(w, u"Image4(1)"_s)},
            findControl<QLabel>(w, u"Label3"_s),
            findControl<QPushButton>(w, u"Command1"_s),
            findControl<QPushButton>(w, u"Command2"_s),
            {QPixmap::fromImage(arrowFace(ArrowDirection::Up, false)),
             QPixmap::fromImage(arrowFace(ArrowDirection::Up, true))},
            {QPixmap::fromImage(arrowFace(ArrowDirection::Down, false)),
             QPixmap::fromImage(arrowFace(ArrowDirection::Down, true))}};
}

} // namespace

namespace {

// QPixmap has no comparison by pixels, so the comparison is made on QImage.
QImage shown(const Picture* p) {
    return p->pixmap().toImage();
}

// Both sides come out of a pixmap through toImage. That matters because QImage's == also looks at
// size and format, and a face taken straight from arrowFace might differ in format alone.
bool showsFace(const Picture* p, const QPixmap& face) {
    return shown(p) == face.toImage();
}

// Press and release are apart, unlike a click, so that a test can look at the face while the
// button is still down.
void press(Picture* p, Qt::MouseButton button) {
    QTest::mousePress(p, button);
}
void release(Picture* p, Qt::MouseButton button) {
    QTest::mouseRelease(p, button);
}

} // namespace

// QtTest runs the private slots in the order they are declared, and runs a slot once for each row
// when a slot of the same name with _data at its end exists. The tests that open the dialog build
// their own State, FakeServices and ymset, so nothing carries over between rows.
class TestYmset : public QObject {
    Q_OBJECT
private slots:
    void arrowFacesArePicturesOfTheirOwn();
    void loadShowsThePeriod_data();
    void loadShowsThePeriod();
    void arrows_data();
    void arrows();
    void rightButtonChangesNoFace();
    void releaseRaisesBothArrowsOfThePair();
    void arrowsRefuseValuesBeyondSixteenBits();
    void setSetsThePeriod();
    void setRefusesTextsThePeriodCannotTake_data();
    void setRefusesTextsThePeriodCannotTake();
};

// The faces are converted to RGB32 first, so that the colours read back do not depend on the
// format arrowFace draws in. With a size of 12 by 16, the last pixel is (11, 15).
void TestYmset::arrowFacesArePicturesOfTheirOwn() {
    for (ArrowDirection d : {ArrowDirection::Up, ArrowDirection::Down}) {
        const QImage raised = arrowFace(d, false).convertToFormat(QImage::Format_RGB32);
        const QImage pressed = arrowFace(d, true).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(raised.size(), QSize(12, 16));
        QCOMPARE(pressed.size(), QSize(12, 16));
        // Light top-left and dark bottom-right when raised, swapped when pressed.
        QCOMPARE(raised.pixelColor(0, 0), QColor(255, 255, 255));
        QCOMPARE(raised.pixelColor(11, 15), QColor(128, 128, 128));
        QCOMPARE(pressed.pixelColor(0, 0), QColor(128, 128, 128));
        QCOMPARE(pressed.pixelColor(11, 15), QColor(255, 255, 255));
        // The point (6, 4) lies above the triangle in both directions, so it shows the plain
        // ground.
        QCOMPARE(raised.pixelColor(6, 4), QColor(192, 192, 192));
    }
    // The triangle points the right way: wide at the bottom when up, at the top when down.
    const QImage up = arrowFace(ArrowDirection::Up, false).convertToFormat(QImage::Format_RGB32);
    const QImage down = arrowFace(ArrowDirection::Down, false).convertToFormat(QImage::Format_RGB32);
    // Column 2 is near the left side, where the wide end of the triangle reaches and the narrow
    // end does not. The up arrow is therefore black at row 9 and plain at row 6, and the down
    // arrow the reverse. A face drawn upside down fails all four checks.
    QCOMPARE(up.pixelColor(2, 9), QColor(Qt::black));
    QCOMPARE(up.pixelColor(2, 6), QColor(192, 192, 192));
    QCOMPARE(down.pixelColor(2, 6), QColor(Qt::black));
    QCOMPARE(down.pixelColor(2, 9), QColor(192, 192, 192));
}

// The first two columns go into the State, and the third is what the month box has to show for
// them. The year needs no column of its own, as its box must equal the kept text, leading zero
// included.
void TestYmset::loadShowsThePeriod_data() {
    QTest::addColumn<QString>("dispyear");
    QTest::addColumn<QString>("dispmonth");
    QTest::addColumn<QString>("month");

    QTest::newRow("a one-digit month shows with two digits") << u"1997"_s << u"4"_s << u"04"_s;
    QTest::newRow("a two-digit month shows as it is") << u"1997"_s << u"12"_s << u"12"_s;
    QTest::newRow("the year shows unchanged") << u"0997"_s << u"05"_s << u"05"_s;
}

void TestYmset::loadShowsThePeriod() {
    QFETCH(QString, dispyear);
    QFETCH(QString, dispmonth);
    QFETCH(QString, month);
    State st;
    // The period is in the State before the dialog is built, as the boxes are filled from it
    // without any further call from the test.
    st.dispyear = dispyear;
    st.dispmonth = dispmonth;
    FakeServices sv;
    ymset dlg(st, sv);
    QVERIFY(showWindow(dlg));
    QCOMPARE(dlg.windowTitle(), u"年月設定"_s);
    QCOMPARE(controls(dlg).Text1->text(), dispyear);
    QCOMPARE(controls(dlg).Text2->text(), month);
    // All four arrows start raised: index 0 of each pair has the up face and index 1 the down
    // face.
    QVERIFY(showsFace(controls(dlg).Image3[0], controls(dlg).Image1[0]));
    QVERIFY(showsFace(controls(dlg).Image3[1], controls(dlg).Image2[0]));
    QVERIFY(showsFace(controls(dlg).Image4[0], controls(dlg).Image1[0]));
    QVERIFY(showsFace(controls(dlg).Image4[1], controls(dlg).Image2[0]));
}

void TestYmset::arrows_data() {
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("arrow"); // "year up", "year down", "month up", "month down"
    QTest::addColumn<QString>("yearAfter");
    QTest::addColumn<QString>("monthAfter");
    QTest::addColumn<bool>("byKey"); // Up or Down in the arrow's box, not a click on it
    // The name is a plain C string because addRow puts it into a printf format, where a QString
    // could not go.
    struct Row {
        const char* name;
        QString year, month, arrow, yearAfter, monthAfter;
    };
    // The expected years follow from a step and a check on one side. Up adds 1 and goes to 1995
    // above 2200, so 2300 gives 1995 but 1990 gives 1991. Down takes 1 away and goes to 2200 below
    // 1995, so 1990 gives 2200 but 2300 gives 2299. An empty box counts as 0. A year keeps its
    // fraction until it is shown: 1997.4 less 1 is 1996.4, shown as 1996. A month is made whole
    // first, with halves going to the even number.
    const QList<Row> rows = {
        {"year up from 2200 wraps to 1995", u"2200"_s, u"05"_s, u"year up"_s, u"1995"_s, u"05"_s},
        {"year down from 1995 wraps to 2200", u"1995"_s, u"05"_s, u"year down"_s, u"2200"_s, u"05"_s},
        {"year up from an empty box gives 0001", u""_s, u"05"_s, u"year up"_s, u"0001"_s, u"05"_s},
        {"year up from 2300 gives 1995", u"2300"_s, u"05"_s, u"year up"_s, u"1995"_s, u"05"_s},
        {"year down from 2300 gives 2299", u"2300"_s, u"05"_s, u"year down"_s, u"2299"_s, u"05"_s},
        {"year up from 1990 gives 1991", u"1990"_s, u"05"_s, u"year up"_s, u"1991"_s, u"05"_s},
        {"year up to 2200 stays", u"2199"_s, u"05"_s, u"year up"_s, u"2200"_s, u"05"_s},
        {"year down to 1995 stays", u"1996"_s, u"05"_s, u"year down"_s, u"1995"_s, u"05"_s},
        {"year down from 1990 gives 2200", u"1990"_s, u"05"_s, u"year down"_s, u"2200"_s, u"05"_s},
        {"a year's half rounds away from zero for display", u"1996.5"_s, u"05"_s, u"year up"_s, u"1998"_s, u"05"_s},
        {"a year's fraction survives the step", u"1997.4"_s, u"05"_s, u"year down"_s, u"1996"_s, u"05"_s},
        {"month up from 12 gives 01", u"1997"_s, u"12"_s, u"month up"_s, u"1997"_s, u"01"_s},
        {"month up from 11 gives 12", u"1997"_s, u"11"_s, u"month up"_s, u"1997"_s, u"12"_s},
        {"month down from 02 gives 01", u"1997"_s, u"02"_s, u"month down"_s, u"1997"_s, u"01"_s},
        {"month down from 01 gives 12", u"1997"_s, u"01"_s, u"month down"_s, u"1997"_s, u"12"_s},
        {"month down from an empty box gives 12", u"1997"_s, u""_s, u"month down"_s, u"1997"_s, u"12"_s},
        {"month up from 2.5 gives 03 as 2.5 converts to 2", u"1997"_s, u"2.5"_s, u"month up"_s, u"1997"_s, u"03"_s},
        {"month up from 3.5 gives 05 as 3.5 converts to 4", u"1997"_s, u"3.5"_s, u"month up"_s, u"1997"_s, u"05"_s},
        {"month up from 4 gives 05", u"1997"_s, u"4"_s, u"month up"_s, u"1997"_s, u"05"_s},
    };
    // Each row becomes two tests with the same expected texts, one by mouse and one by key, so the
    // keys cannot drift away from the arrows.
    for (const Row& r : rows) {
        QTest::addRow("%s, by its arrow", r.name)
            << r.year << r.month << r.arrow << r.yearAfter << r.monthAfter << false;
        QTest::addRow("%s, by %s in the box", r.name, r.arrow.endsWith(u"up"_s) ? "Up" : "Down")
            << r.year << r.month << r.arrow << r.yearAfter << r.monthAfter << true;
    }
}

void TestYmset::arrows() {
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(QString, arrow);
    QFETCH(QString, yearAfter);
    QFETCH(QString, monthAfter);
    QFETCH(bool, byKey);

    State st;
    FakeServices sv;
    ymset dlg(st, sv);
    QVERIFY(showWindow(dlg));
    // The texts are set after the dialog is shown, over whatever loading put into the boxes, so
    // the State can stay at its defaults.
    controls(dlg).Text1->setText(year);
    controls(dlg).Text2->setText(month);
    Picture* target = arrow == u"year up"_s     ? controls(dlg).Image3[0]
                      : arrow == u"year down"_s ? controls(dlg).Image3[1]
                      : arrow == u"month up"_s  ? controls(dlg).Image4[0]
                                                : controls(dlg).Image4[1];
    // The key goes to the box that the arrow belongs to, year or month, and the word at the end of
    // the arrow's name picks Up or Down.
    if (byKey) {
        QLineEdit* box = arrow.startsWith(u"year"_s) ? controls(dlg).Text1 : controls(dlg).Text2;
        box->setFocus();
        QTest::keyClick(box, arrow.endsWith(u"up"_s) ? Qt::Key_Up : Qt::Key_Down);
    } else {
        click(target);
    }
    // Both boxes are compared, though one arrow was used: a month that wraps from 12 to 01 must
    // not carry into the year, for example.
    QCOMPARE(controls(dlg).Text1->text(), yearAfter);
    QCOMPARE(controls(dlg).Text2->text(), monthAfter);
    QVERIFY(sv.messages.isEmpty());
}

void TestYmset::rightButtonChangesNoFace() {
    State st;
    FakeServices sv;
    ymset dlg(st, sv);
    QVERIFY(showWindow(dlg));
    controls(dlg).Text1->setText(u"1997"_s);
    controls(dlg).Text2->setText(u"05"_s);

    // One button is tried on a year arrow and another on a month arrow, so both pairs and both
    // kinds of arrow are covered.
    press(controls(dlg).Image3[0], Qt::RightButton);
    press(controls(dlg).Image4[1], Qt::MiddleButton);
    QVERIFY(showsFace(controls(dlg).Image3[0], controls(dlg).Image1[0]));
    QVERIFY(showsFace(controls(dlg).Image4[1], controls(dlg).Image2[0]));
    release(controls(dlg).Image3[0], Qt::RightButton);
    release(controls(dlg).Image4[1], Qt::MiddleButton);
    // Only the left button clicks.
    QCOMPARE(controls(dlg).Text1->text(), u"1997"_s);
    QCOMPARE(controls(dlg).Text2->text(), u"05"_s);

    // The same arrow then gets the left button. Without this the checks above would also pass for
    // an arrow that answers to nothing: now the face goes down, comes up again, and 1997 becomes
    // 1998.
    press(controls(dlg).Image3[0], Qt::LeftButton);
    QVERIFY(showsFace(controls(dlg).Image3[0], controls(dlg).Image1[1]));
    release(controls(dlg).Image3[0], Qt::LeftButton);
    QVERIFY(showsFace(controls(dlg).Image3[0], controls(dlg).Image1[0]));
    QCOMPARE(controls(dlg).Text1->text(), u"1998"_s);
}

void TestYmset::releaseRaisesBothArrowsOfThePair() {
    State st;
    FakeServices sv;
    ymset dlg(st, sv);
    QVERIFY(showWindow(dlg));

    // Three arrows are held down at once, which a user could not do with one pointer, so that a
    // single release shows exactly which of them it raises.
    press(controls(dlg).Image4[0], Qt::LeftButton);
    press(controls(dlg).Image4[1], Qt::LeftButton);
    press(controls(dlg).Image3[1], Qt::LeftButton);
    QVERIFY(showsFace(controls(dlg).Image4[0], controls(dlg).Image1[1]));
    QVERIFY(showsFace(controls(dlg).Image4[1], controls(dlg).Image2[1]));
    QVERIFY(showsFace(controls(dlg).Image3[1], controls(dlg).Image2[1]));

    // A release of any button on one month arrow raises both month arrows, and
    // leaves the year arrows alone.
    release(controls(dlg).Image4[1], Qt::RightButton);
    QVERIFY(showsFace(controls(dlg).Image4[0], controls(dlg).Image1[0]));
    QVERIFY(showsFace(controls(dlg).Image4[1], controls(dlg).Image2[0]));
    // The year's down arrow was pressed too and has had no release of its own, so it must still
    // look pressed. The year's up arrow was not touched and stays raised.
    QVERIFY(showsFace(controls(dlg).Image3[1], controls(dlg).Image2[1]));
    QVERIFY(showsFace(controls(dlg).Image3[0], controls(dlg).Image1[0]));
}

void TestYmset::arrowsRefuseValuesBeyondSixteenBits() {
    State st;
    FakeServices sv;
    ymset dlg(st, sv);
    QVERIFY(showWindow(dlg));
    // 40000 is above 32767, the largest 16-bit signed number. The month cannot be converted, so
    // the box keeps its text and a message is shown.
    controls(dlg).Text2->setText(u"40000"_s);
    click(controls(dlg).Image4[0]);
    QCOMPARE(controls(dlg).Text2->text(), u"40000"_s);
    // Up from 40000 wraps to 1995, but down stays out of range.
    controls(dlg).Text1->setText(u"40000"_s);
    // Down from 40000 gives 39999, which is not below 1995 and so does not wrap, and is still
    // above 32767. The step is refused with the second message.
    click(controls(dlg).Image3[1]);
    QCOMPARE(controls(dlg).Text1->text(), u"40000"_s);
    QCOMPARE(sv.messageTexts(), (QStringList{u"無効な入力です。"_s, u"無効な入力です。"_s}));
    // Up gives 40001, which is above 2200 and so becomes 1995 before the 16-bit limit matters.
    click(controls(dlg).Image3[0]);
    QCOMPARE(controls(dlg).Text1->text(), u"1995"_s);
}

// The month starts as one digit, so the test can tell the text written back from the box, 04, from
// the text that was there before, 4.
void TestYmset::setSetsThePeriod() {
    State st;
    st.dispyear = u"1997"_s;
    st.dispmonth = u"4"_s;
    FakeServices sv;
    ymset dlg(st, sv);
    QVERIFY(showWindow(dlg));
    // Unchanged: the month goes to the period as the two digits the box shows.
    click(controls(dlg).Command1);

    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(st.dispyear, u"1997"_s);
    QCOMPARE(st.dispmonth, u"04"_s);
    // The period's end is derived from the same texts: April's next month is 5, and the year stays
    // 1997.
    QCOMPARE(st.nextyear, qint16(1997));
    QCOMPARE(st.nextmonth, qint16(5));
    // This flag asks the main window to read and count again when the dialog has closed.
    QVERIFY(st.refresh);
    QVERIFY(sv.messages.isEmpty());
    QVERIFY(sv.store.values.isEmpty()); // the period is never saved
}

// In each row one of the two texts is bad and the other is good, so the refusal can be put down to
// one box. 32767 does fit in 16 bits, but the next month, 32768, does not.
void TestYmset::setRefusesTextsThePeriodCannotTake_data() {
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");

    QTest::newRow("a year beyond 16 bits") << u"40000"_s << u"05"_s;
    QTest::newRow("a month beyond 16 bits") << u"1997"_s << u"99999"_s;
    QTest::newRow("a month whose next month is beyond 16 bits") << u"1997"_s << u"32767"_s;
}

void TestYmset::setRefusesTextsThePeriodCannotTake() {
    QFETCH(QString, year);
    QFETCH(QString, month);
    State st;
    // The State starts with a complete period, whose next month is 6, so that a refusal which has
    // already written part of the new one shows up below.
    st.dispyear = u"1997"_s;
    st.dispmonth = u"05"_s;
    st.nextyear = 1997;
    st.nextmonth = 6;
    FakeServices sv;
    ymset dlg(st, sv);
    QVERIFY(showWindow(dlg));
    controls(dlg).Text1->setText(year);
    controls(dlg).Text2->setText(month);
    click(controls(dlg).Command1);

    // A refused period leaves the dialog open with one message, and the user can correct the text.
    QVERIFY(dlg.isVisible());
    QCOMPARE(sv.messageTexts(), QStringList{u"無効な入力です。"_s});
    QCOMPARE(sv.messages[0].icon, Icon::None);
    // The checks on the State show that the texts are tested before anything is stored: the old
    // period stands and no refresh is asked for.
    QCOMPARE(st.dispyear, u"1997"_s);
    QCOMPARE(st.dispmonth, u"05"_s);
    QCOMPARE(st.nextmonth, qint16(6));
    QVERIFY(!st.refresh);
}

// QTEST_MAIN makes the QApplication that widgets need and then runs the class. The moc file is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestYmset)
#include "test_ymset.moc"
