// The modem log path dialog and the other program's file dialog.

#include "dialogtest.h"
#include "fakeservices.h"
#include "tests/ui/findcontrol.h"

#include "history/inputs.h"
#include "ui/dialogs/modemset.h"
#include "ui/dialogs/other.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// The controls of modemset, found by name.
struct ModemsetControls {
    QLabel* Label1;
    QLineEdit* Text1;
    // Command3 stands before Command2 here, and the braced list in controls() fills the fields by
    // position. Both are QPushButton pointers, so reordering only one side would still compile and
    // the tests would press the wrong button.
    QPushButton* Command1;
    QPushButton* Command3;
    QPushButton* Command2;
};

// The overload is chosen by the dialog's type, so the argument must be a modemset and not a plain
// QDialog reference.
ModemsetControls controls(const modemset& w) {
    return {findControl<QLabel>(w, u"Label1"_s), findControl<QLineEdit>(w, u"Text1"_s),
            findControl<QPushButton>(w, u"Command1"_s), findControl<QPushButton>(w, u"Command3"_s),
            findControl<QPushButton>(w, u"Command2"_s)};
}

// The controls of other, found by name.
struct OtherControls {
    QLabel* Label1;
    QLineEdit* Text1;
    // The numbers mean different buttons than in modemset: here Command1 opens the file dialog and
    // Command2 is OK, while in modemset Command3 opens it and Command1 is OK.
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
};

OtherControls controls(const other& w) {
    return {findControl<QLabel>(w, u"Label1"_s), findControl<QLineEdit>(w, u"Text1"_s),
            findControl<QPushButton>(w, u"Command1"_s), findControl<QPushButton>(w, u"Command2"_s),
            findControl<QPushButton>(w, u"Command3"_s)};
}

} // namespace

namespace {
// A list holding just this still has size one, so the loops below press the button once for it.
const QString kNull; // a file dialog answer that cancels
}

// Each test builds its own State and FakeServices, so nothing stored by one reaches the next.
// QtTest pairs a test with its rows by name: the function ending in _data runs first, and the test
// then runs once per row.
class TestLogFileDialogs : public QObject {
    Q_OBJECT
private slots:
    void modemsetShowsTheStoredPath();
    void modemsetReference_data();
    void modemsetReference();
    void modemsetKeptNameIsForgottenWithTheOpening();
    void modemsetOkStoresTheBox();

    void otherStartsFromTheStoredPath_data();
    void otherStartsFromTheStoredPath();
    void otherOkStoresTheBoxAsTyped_data();
    void otherOkStoresTheBoxAsTyped();

    void otherHeadingShowsItsWholeText();
    void aProgramFileIsRefusedOnOk_data();
    void aProgramFileIsRefusedOnOk();
};

void TestLogFileDialogs::modemsetShowsTheStoredPath() {
    State st;
    FakeServices sv;
    st.modempath = u"/home/u/modemlog.txt"_s;
    modemset dlg(st, sv);
    QVERIFY(showWindow(dlg));
    QCOMPARE(dlg.windowTitle(), u"ﾛｸﾞﾌｧｲﾙの設定"_s);
    QCOMPARE(controls(dlg).Label1->text(), u"MODEMLOG.TXTのパス："_s);
    QCOMPARE(controls(dlg).Text1->text(), st.modempath);

    // Buttons of the window's colour are the style's own buttons: each looks
    // as a plain button of its size, text and font does.
    QWidget plainParent;
    // The plain buttons inherit this font from their parent. Without it their text could be drawn
    // differently and the image comparison would fail for no real reason.
    plainParent.setFont(dlg.font());
    for (QPushButton* b : {controls(dlg).Command1, controls(dlg).Command3, controls(dlg).Command2}) {
        QPushButton plain(b->text(), &plainParent);
        plain.setGeometry(b->geometry());
        // A default button may be drawn with its own frame, so the flag has to match before the
        // pictures are compared.
        plain.setDefault(b->isDefault());
        QCOMPARE(b->grab().toImage(), plain.grab().toImage());
    }
}

// answers holds what the file dialog returns at each press, startNames the name each dialog must
// open with, and box the final text. The test indexes startNames by press, so it needs at least as
// many entries as answers.
void TestLogFileDialogs::modemsetReference_data() {
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("startNames");
    QTest::addColumn<QString>("box");

    // The box holds "typed" when Reference is first pressed.
    QTest::newRow("cancel keeps the typed path in the box")
        << QStringList{kNull} << QStringList{u"typed"_s} << u"typed"_s;
    QTest::newRow("a chosen file fills the box")
        << QStringList{u"/logs/modemlog.txt"_s} << QStringList{u"typed"_s} << u"/logs/modemlog.txt"_s;
    // The first press starts from "typed" and puts the chosen path in the box. The second starts
    // from that path, and its cancel leaves the box alone.
    QTest::newRow("cancel after a chosen file keeps that file")
        << QStringList{u"/logs/modemlog.txt"_s, kNull} << QStringList{u"typed"_s, u"/logs/modemlog.txt"_s}
        << u"/logs/modemlog.txt"_s;
    QTest::newRow("each use starts from the path in the box")
        << QStringList{u"/a/modemlog.txt"_s, u"/b/modemlog.txt"_s} << QStringList{u"typed"_s, u"/a/modemlog.txt"_s}
        << u"/b/modemlog.txt"_s;
}

void TestLogFileDialogs::modemsetReference() {
    QFETCH(QStringList, answers);
    QFETCH(QStringList, startNames);
    QFETCH(QString, box);

    State st;
    st.modempath = u"/old/modemlog.txt"_s;
    FakeServices sv;
    sv.fileAnswers = answers;
    modemset dlg(st, sv);
    QVERIFY(showWindow(dlg));
    // The typed text differs from the stored path, so the start names show that the dialog opens
    // from the box and not from State.
    controls(dlg).Text1->setText(u"typed"_s);
    for (qsizetype i = 0; i < answers.size(); ++i)
        click(controls(dlg).Command3);

    // A failed QCOMPARE leaves the function, so the indexing below runs only when there is one
    // recorded dialog per press.
    QCOMPARE(sv.fileDialogs.size(), answers.size());
    for (qsizetype i = 0; i < answers.size(); ++i) {
        QCOMPARE(sv.fileDialogs[i].filter, u"modemlog|modemlog.txt|*.*|*.*|"_s);
        QCOMPARE(sv.fileDialogs[i].startName, startNames[i]);
    }
    QCOMPARE(controls(dlg).Text1->text(), box);
    // Choosing a file changes the box alone. State and the store keep their values until OK is
    // pressed.
    QCOMPARE(st.modempath, u"/old/modemlog.txt"_s);
    QVERIFY(sv.store.values.isEmpty());
}

// Both windows share one State and one FakeServices, so a name surviving from the first to the
// second would show up as the second dialog's start name or in its box.
void TestLogFileDialogs::modemsetKeptNameIsForgottenWithTheOpening() {
    State st;
    FakeServices sv;
    {
        sv.fileAnswers = {u"/logs/modemlog.txt"_s};
        modemset first(st, sv);
        click(controls(first).Command3);
        click(controls(first).Command2);
    }
    // The first window has been destroyed at the end of the block above, while the recorded
    // dialogs live on in sv. That is why the second window's dialog is at index 1.
    modemset second(st, sv);
    click(controls(second).Command3);
    QCOMPARE(sv.fileDialogs.size(), 2);
    QCOMPARE(sv.fileDialogs[1].startName, QString());
    QCOMPARE(controls(second).Text1->text(), QString());
}

void TestLogFileDialogs::modemsetOkStoresTheBox() {
    State st;
    st.modempath = u"/old/modemlog.txt"_s;
    FakeServices sv;
    modemset dlg(st, sv);
    QVERIFY(showWindow(dlg));
    // Taken exactly as typed: no trimming, no test that the file exists.
    controls(dlg).Text1->setText(u" /no such/modemlog.txt "_s);
    click(controls(dlg).Command1);

    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(st.refresh);
    QCOMPARE(st.modempath, u" /no such/modemlog.txt "_s);
    // The last argument is the fallback for a missing key, so a value that was never written would
    // read as "absent" and fail.
    QCOMPARE(sv.store.read(u"ini"_s, u"modem"_s, u"absent"_s), u" /no such/modemlog.txt "_s);
    // The test never sets this path itself; it is checked to point at msnlog.txt in the program's
    // folder after OK.
    QCOMPARE(st.msnlogpath, sv.appdir() + u"msnlog.txt"_s);
}

// The cyan heading's three wrapped lines fit inside its edge, however the
// screen's scale rounds the font's line height (run the tests with
// QT_SCALE_FACTOR=1.5 to see it on a scaled screen).
void TestLogFileDialogs::otherHeadingShowsItsWholeText() {
    State st;
    FakeServices sv;
    other dlg(st, sv);
    QVERIFY(showWindow(dlg));
    const auto* heading = findControl<QLabel>(dlg, u"Label1"_s);
    const QRect room = heading->contentsRect();
    // Measures the text wrapped to the label's inner width, with the same alignment flags, so the
    // height covers all its lines.
    const QRect needed =
        heading->fontMetrics().boundingRect(room, int(Qt::TextWordWrap | heading->alignment()), heading->text());
    QVERIFY2(needed.height() <= room.height(),
             qPrintable(QString::number(needed.height()) + u" > "_s + QString::number(room.height())));
    // No smaller than it must be: a quarter point more would not fit.
    QFont larger = heading->font();
    larger.setPointSizeF(larger.pointSizeF() + 0.25);
    const QRect tooLarge =
        QFontMetrics(larger).boundingRect(room, int(Qt::TextWordWrap | heading->alignment()), heading->text());
    // At exactly 9 points the second check is waived. At any other size, say 8.5, the text at 8.75
    // must already be too tall for the label.
    QVERIFY(heading->font().pointSizeF() == 9 || tooLarge.height() > room.height());
}

void TestLogFileDialogs::otherStartsFromTheStoredPath_data() {
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("box");

    QTest::newRow("cancel puts the stored path in the box") << QStringList{kNull} << u"/p/Phone.txt"_s;
    QTest::newRow("the chosen file replaces the typed text") << QStringList{u"/q/Phone.txt"_s} << u"/q/Phone.txt"_s;
    // Unlike modemset, the second press ignores the box: it opens from /p/Phone.txt although
    // /q/Phone.txt was just chosen, and the cancel puts /p/Phone.txt back.
    QTest::newRow("a later use starts again from the stored path")
        << QStringList{u"/q/Phone.txt"_s, kNull} << u"/p/Phone.txt"_s;
}

void TestLogFileDialogs::otherStartsFromTheStoredPath() {
    QFETCH(QStringList, answers);
    QFETCH(QString, box);

    State st;
    st.phonepath = u"/p/Phone.txt"_s;
    FakeServices sv;
    sv.fileAnswers = answers;
    other dlg(st, sv);
    QVERIFY(showWindow(dlg));
    QCOMPARE(dlg.windowTitle(), u"msn以外の通信ソフトをお使いの場合"_s);
    QCOMPARE(controls(dlg).Text1->text(), st.phonepath);
    controls(dlg).Text1->setText(u"/typed/Phone.txt"_s);
    for (qsizetype i = 0; i < answers.size(); ++i)
        click(controls(dlg).Command1);

    QCOMPARE(sv.fileDialogs.size(), answers.size());
    // The start name is the stored path at every press, whatever was typed or chosen before.
    for (const FakeServices::Dialog& d : sv.fileDialogs) {
        QCOMPARE(d.filter, u"通信履歴ﾌｧｲﾙ|Phone.txt|すべて|*.*|"_s);
        QCOMPARE(d.startName, u"/p/Phone.txt"_s);
    }
    QCOMPARE(controls(dlg).Text1->text(), box);
    QCOMPARE(st.phonepath, u"/p/Phone.txt"_s);
}

void TestLogFileDialogs::otherOkStoresTheBoxAsTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("a path with blanks around it stays as typed") << u"  /x y/Phone.txt "_s;
    QTest::newRow("a cleared box stores an empty path") << u""_s;
    // The store starts without this key, so finding it afterwards proves that OK writes even when
    // the text did not change.
    QTest::newRow("an unchanged path is stored again") << u"/p/Phone.txt"_s;
}

void TestLogFileDialogs::otherOkStoresTheBoxAsTyped() {
    QFETCH(QString, typed);
    State st;
    st.phonepath = u"/p/Phone.txt"_s;
    FakeServices sv;
    other dlg(st, sv);
    QVERIFY(showWindow(dlg));
    controls(dlg).Text1->setText(typed);
    click(controls(dlg).Command2);

    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(st.phonepath, typed);
    // Tells an empty path that was stored from a key that was never written.
    QVERIFY(sv.store.contains(u"ini"_s, u"phone"_s));
    QCOMPARE(sv.store.read(u"ini"_s, u"phone"_s, u"absent"_s), typed);
    QVERIFY(st.refresh);
}

void TestLogFileDialogs::aProgramFileIsRefusedOnOk_data() {
    QTest::addColumn<bool>("modem"); // modemset, else other
    // "phone" stands for the stored path of the other program's file; other names are resolved
    // through sv.file().
    QTest::addColumn<QString>("name");
    QTest::newRow("modemset refuses the history") << true << u"msnlog.txt"_s;
    QTest::newRow("modemset refuses the archive through a symlink") << true << u"link"_s;
    QTest::newRow("modemset refuses the other program's file") << true << u"phone"_s;
    QTest::newRow("other refuses the history") << false << u"msnlog.txt"_s;
    QTest::newRow("other refuses the set-aside history that does not exist yet") << false << u"msnlog.bak"_s;
}

void TestLogFileDialogs::aProgramFileIsRefusedOnOk() {
    QFETCH(bool, modem);
    QFETCH(QString, name);
    State st;
    st.modempath = u"/old/modemlog.txt"_s;
    st.phonepath = u"/p/Phone.txt"_s;
    FakeServices sv;
    QVERIFY(writeBytes(sv.file(u"modemlog.bak"_s), "x\r\n"));
    // The link has a harmless name and leads to modemlog.bak, so a check that compared only the
    // typed text would let it through.
    QVERIFY(QFile::link(sv.file(u"modemlog.bak"_s), sv.file(u"link"_s)));
    const QString path = name == u"phone"_s ? st.phonepath : sv.file(name);

    // Declared after st and sv, so it is destroyed before them; the dialogs were constructed with
    // both.
    std::unique_ptr<QDialog> dlg;
    QLineEdit* box;
    QPushButton* ok;
    if (modem) {
        // The concrete type is needed to pick the right controls() overload. After that the test
        // works through the QDialog base, the box and the OK button alone.
        auto* d = new modemset(st, sv);
        box = controls(*d).Text1;
        ok = controls(*d).Command1;
        dlg.reset(d);
    } else {
        auto* d = new other(st, sv);
        box = controls(*d).Text1;
        ok = controls(*d).Command2;
        dlg.reset(d);
    }
    QVERIFY(showWindow(*dlg));
    box->setText(path);
    click(ok);

    // Said, and nothing taken: the dialog is still open with the path in it.
    QCOMPARE(sv.messageTexts(), QStringList{ownFileMessage({path})});
    QVERIFY(dlg->isVisible());
    QCOMPARE(box->text(), path);
    QVERIFY(!st.refresh);
    QCOMPARE(st.modempath, u"/old/modemlog.txt"_s);
    QCOMPARE(st.phonepath, u"/p/Phone.txt"_s);
    QVERIFY(sv.store.values.isEmpty());

    // A good path then goes through.
    box->setText(u"/elsewhere/file.txt"_s);
    click(ok);
    QVERIFY(!dlg->isVisible());
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    // Still the one message from the refusal: the accepted path adds none.
    QCOMPARE(sv.messages.size(), 1);
}

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestLogFileDialogs)
#include "test_logfiledialogs.moc"
