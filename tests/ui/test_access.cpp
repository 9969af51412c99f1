// The windows as a screen reader and a keyboard user meet them: every
// control that takes the focus has a name, lists, text boxes and graphs are
// named, focus marks stand out from what they cover, the table keeps its
// place through a refresh and the dialogs start where the work starts.
#include "fakeservices.h"
#include "history_support.h"

#include "tests/ui/findcontrol.h"

#include "core/codec.h"
#include "core/programfiles.h"
#include "ui/access.h"
#include "ui/dialogs/about.h"
#include "ui/dialogs/inmivo.h"
#include "ui/dialogs/kstart.h"
#include "ui/dialogs/modemset.h"
#include "ui/dialogs/other.h"
#include "ui/dialogs/plan.h"
#include "ui/dialogs/telnosel.h"
#include "ui/dialogs/ymset.h"
#include "ui/main/daygrid.h"
#include "ui/main/gf3d.h"
#include "ui/main/jmain.h"
#include "ui/main/twipscanvas.h"
#include "ui/twips.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds real windows on fake services and checks them through the accessibility tree, keyboard
// focus and grabbed pixels. A fresh Fixture in most tests supplies a log with one call of this
// number and a state that selects it, and open() brings up the main window on them. Dialogs are
// built straight from the same state and services, after loadHistory() where a test gives them
// history without the main window. The helpers walk the accessibility tree for unnamed controls
// and count pixels that change between two grabs. Accessibility support is installed once, before
// the first test.
const QString kNumber = u"0335551234"_s;

// The window is declared last and so destroyed first, while the state and the services passed to
// it still exist. Keep that order when adding members.
struct Fixture {
    FakeServices sv;
    State st;
    std::unique_ptr<jmain> window;

    Fixture() {
        // The call is on the 5th of the month that today() falls in and lasts from 10:00:00 to
        // 10:30:00. The tests that read figures expect exactly these 30 minutes on day 5.
        const QString day = sv.today().toString(u"yyyy.MM"_s) + u".05(　) 10:00:00～10:30:00"_s;
        writeBytes(sv.file(u"msnlog.txt"_s), encodeCp932(kNumber.leftJustified(30) + day) + "\r\n");
        st.version = u"4.2"_s;
        st.start = 1;
        st.gridset = 1;
        st.ktype = 1;
        // Padded to 30 columns like the number in the log line: ten digits and twenty spaces.
        st.telno = kNumber.leftJustified(30);
        st.refresh = true;
    }

    // Waits until the window is exposed and has counted its first activation, so that a test
    // starts from a settled window. Both results are dropped: a wait that times out does not fail
    // here but shows up in the test's own checks. A second call would replace the window and leave
    // earlier references dangling.
    jmain& open() {
        window = std::make_unique<jmain>(st, sv);
        window->show();
        [[maybe_unused]] const bool shown = QTest::qWaitForWindowExposed(window.get());
        [[maybe_unused]] const bool activated = QTest::qWaitFor([this] { return window->activations() > 0; });
        return *window;
    }
};

using WindowMaker = std::function<std::unique_ptr<QWidget>(Fixture&)>;

// What a walk of the tree found wanting: one line a control.
void walk(QAccessibleInterface* node, const QString& path, QStringList& wanting) {
    if (!node || !node->isValid())
        return;
    const QAccessible::State state = node->state();
    const QAccessible::Role role = node->role();
    const QString name = node->text(QAccessible::Name).trimmed();
    // These roles need a name even when they can't take the focus; other roles need one only if
    // they are focusable.
    const bool mustBeNamed = role == QAccessible::List || role == QAccessible::EditableText ||
                             role == QAccessible::Chart || role == QAccessible::Table;
    // An invisible node is not reported itself, but its children are still visited.
    const bool shown = !state.invisible;
    if (shown && name.isEmpty() && (state.focusable || mustBeNamed))
        wanting.append(path + u" (role "_s + QString::number(role) + u')');
    // The rows of a list or table are named by their text.
    if (role == QAccessible::List || role == QAccessible::Table)
        return;
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        const QObject* object = child ? child->object() : nullptr;
        const QString step = object && !object->objectName().isEmpty() ? object->objectName() : QString::number(i);
        walk(child, path + u'/' + step, wanting);
    }
}

// Counts the node itself as well as everything below it, lists and tables included. A null node
// counts as 0, so a missing child needs no check by the caller.
int countRole(QAccessibleInterface* node, QAccessible::Role role) {
    if (!node)
        return 0;
    int n = node->role() == role ? 1 : 0;
    for (int i = 0; i < node->childCount(); ++i)
        n += countRole(node->child(i), role);
    return n;
}

// How many pixels of `part` change by 3:1 or more between the two grabs.
int pixelsStandingOut(const QImage& unfocused, const QImage& focused, const QRect& part, double* least = nullptr) {
    int count = 0;
    double best = 1.0;
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <= in
    // both loops.
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x) {
            const double ratio = contrastRatio(QColor(unfocused.pixel(x, y)), QColor(focused.pixel(x, y)));
            best = std::max(best, ratio);
            if (ratio >= 3.0)
                ++count;
        }
    }
    if (least)
        *least = best;
    return count;
}

} // namespace

class TestAccess : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installAccessibility(); }
    // Runs before every test and every data row. With no window left active from the one before, a
    // later wait for activation can't be met by an old state.
    void init() { QApplication::setActiveWindow(nullptr); }

    void everyWindowNamesItsControls_data();
    void everyWindowNamesItsControls();
    void graphsAreChartsThatReadTheirFigures();
    void focusMarksStandOut_data();
    void focusMarksStandOut();
    void theOptionADialogOpensOnShowsItsFocus();
    void aFocusedTextBoxIsMarkedAsWideAsTheOthers();
    void theCurrentCellOutlivesADialog();
    void dialogsStartWhereTheWorkStarts_data();
    void dialogsStartWhereTheWorkStarts();
    void theRuleOfTheChargeListIsNotAnItem();
    void everyMenuBarEntryHasAName();
    void aChosenNumberIsAnnounced();
    void theSplashHoldsInputUntilItCloses();
    void aDialogIsCentredByItsOuterSize();
};

void TestAccess::everyWindowNamesItsControls_data() {
    QTest::addColumn<WindowMaker>("make");
    // The fixture keeps the main window, so this maker returns null and the test takes the window
    // from the fixture instead. The other makers hand over a window of their own.
    QTest::newRow("the main window") << WindowMaker([](Fixture& f) -> std::unique_ptr<QWidget> {
        f.open();
        return nullptr;
    });
    QTest::newRow("the modem log dialog")
        << WindowMaker([](Fixture& f) -> std::unique_ptr<QWidget> { return std::make_unique<modemset>(f.st, f.sv); });
    QTest::newRow("the other program's dialog")
        << WindowMaker([](Fixture& f) -> std::unique_ptr<QWidget> { return std::make_unique<other>(f.st, f.sv); });
    QTest::newRow("the number selection") << WindowMaker([](Fixture& f) -> std::unique_ptr<QWidget> {
        // The history has to be in the state before the dialog is built, as no main window has
        // read the log here.
        loadHistory(f.st, {lineOfNumber(kNumber)});
        return std::make_unique<telnosel>(f.st, f.sv);
    });
    QTest::newRow("the period dialog") << WindowMaker(
        [](Fixture& f) -> std::unique_ptr<QWidget> { return std::make_unique<ymset>(f.st, f.sv); });
    QTest::newRow("the start day dialog")
        << WindowMaker([](Fixture& f) -> std::unique_ptr<QWidget> { return std::make_unique<kstart>(f.st, f.sv); });
    QTest::newRow("the plan dialog") << WindowMaker(
        [](Fixture& f) -> std::unique_ptr<QWidget> { return std::make_unique<plan>(f.st, f.sv); });
    QTest::newRow("the about window") << WindowMaker(
        [](Fixture& f) -> std::unique_ptr<QWidget> { return std::make_unique<about>(f.st); });
    QTest::newRow("the 3D graph") << WindowMaker(
        [](Fixture& f) -> std::unique_ptr<QWidget> { return std::make_unique<gf3d>(f.st); });
}

void TestAccess::everyWindowNamesItsControls() {
    QFETCH(WindowMaker, make);
    Fixture f;
    // Declared after the fixture, so the window goes before the state and services it was made
    // with.
    std::unique_ptr<QWidget> made = make(f);
    QWidget* window = made ? made.get() : f.window.get();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
    QVERIFY(root);
    QStringList wanting;
    walk(root, QString::fromLatin1(window->metaObject()->className()), wanting);
    QVERIFY2(wanting.isEmpty(), qPrintable(wanting.join(u"; "_s)));
    // The walk reached the controls: a window of one or two nodes proves nothing.
    QVERIFY(root->childCount() >= 2);
}

void TestAccess::graphsAreChartsThatReadTheirFigures() {
    Fixture f;
    jmain& w = f.open();
    auto* bar = findControl<TwipsCanvas>(w, u"Picture1"_s);
    QAccessibleInterface* barNode = QAccessible::queryAccessibleInterface(bar);
    QCOMPARE(barNode->role(), QAccessible::Chart);
    QCOMPARE(barNode->text(QAccessible::Name), u"簡易グラフ"_s);
    QCOMPARE(barNode->text(QAccessible::Description), u"5日 30分00秒。ほかの日は0秒"_s);

    f.st.start = 30;
    gf3d graph(f.st);
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&graph);
    QCOMPARE(countRole(root, QAccessible::Chart), 1);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(findControl<TwipsCanvas>(graph, u"Picture1"_s));
    const QString days = node->text(QAccessible::Description);
    // In the period's order, from the start day on.
    QVERIFY2(days.startsWith(u"30日 0秒、31日 0秒、1日 0秒"_s), qPrintable(days));
    QVERIFY2(days.contains(u"5日 30分00秒"_s), qPrintable(days));

    // Read out once as the window opens, the focus being on its button.
    const auto* announcer = findControl<Announcer>(graph, u"Announcer"_s);
    QCOMPARE(announcer->sayings(), 0);
    graph.show();
    QApplication::setActiveWindow(&graph);
    QTRY_COMPARE(announcer->sayings(), 1);
    QCOMPARE(announcer->said(), u"３Ｄグラフ。"_s + days);
    QTest::qWait(20);
    QCOMPARE(announcer->sayings(), 1);

    // A summary list reached by Tab is on its first line, which a reader
    // says with the list.
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* times = findControl<QListWidget>(w, u"List1"_s);
    QVERIFY(!times->currentItem());
    findControl<QWidget>(w, u"Grid1"_s)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(times->hasFocus());
    QCOMPARE(times->currentRow(), 0);
}

void TestAccess::focusMarksStandOut_data() {
    QTest::addColumn<QString>("part");
    QTest::newRow("the day table's current cell") << u"Grid1"_s;
    QTest::newRow("the time list's current line") << u"List1"_s;
    QTest::newRow("the bar graph") << u"Picture1"_s;
    QTest::newRow("a focused button that is not the default") << u"Command2"_s;
}

// WCAG's focus appearance: the mark changes the pixels it covers by 3:1 or
// more, over at least a one-pixel line around the part (the mark is two).
void TestAccess::focusMarksStandOut() {
    QFETCH(QString, part);
    Fixture f;
    jmain& w = f.open();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* grid = findControl<DayGrid>(w, u"Grid1"_s);
    auto* list = findControl<QListWidget>(w, u"List1"_s);
    auto* graph = findControl<TwipsCanvas>(w, u"Picture1"_s);
    // The graph and the table are swapped for this row, because a hidden widget can't take the
    // focus and the mark would never be drawn.
    if (part == u"Picture1"_s) {
        graph->show();
        grid->hide();
    }
    QWidget* target = w.findChild<QWidget*>(part);
    QVERIFY(target);
    // The part the mark is for, in the target's own pixels.
    const auto area = [&]() -> QRect {
        if (target == grid)
            return grid->visualRect(grid->model()->index(4, 1)).translated(grid->viewport()->pos());
        if (target == list)
            return list->visualItemRect(list->item(0)).translated(list->viewport()->pos());
        return target->rect();
    };
    // The cell or line is made current before the first grab. Set between the grabs, its own
    // highlight would count as part of the focus mark.
    if (target == grid)
        grid->setCurrentCell(4, 1);
    if (target == list)
        // As the keyboard leaves it: current, not selected.
        list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    // Takes the focus off the target, so that the first grab shows it without a mark.
    w.findChild<QPushButton*>(u"Command1"_s)->setFocus();
    QTest::qWait(50);
    const QImage before = target->grab().toImage();
    target->setFocus(Qt::TabFocusReason);
    QVERIFY(target->hasFocus());
    QTest::qWait(50);
    const QImage after = target->grab().toImage();
    const QRect rect = area();
    QVERIFY(!rect.isEmpty());
    double best = 1.0;
    const int standing = pixelsStandingOut(before, after, rect, &best);
    // The four corners belong to two sides each and are counted once: a part of 10 × 5 pixels
    // needs 2 * 15 - 4 = 26.
    const int perimeter = 2 * (rect.width() + rect.height()) - 4;
    qInfo("%s: %d of %d pixels change by 3:1 or more, the strongest %.2f:1", qPrintable(part), standing,
          rect.width() * rect.height(), best);
    QVERIFY2(standing >= perimeter, qPrintable(QString::number(standing) + u" < "_s + QString::number(perimeter)));
}

// A text box's mark is two pixels wide like the others': its whole edge
// changes by 3:1 or more, twice over.
void TestAccess::aFocusedTextBoxIsMarkedAsWideAsTheOthers() {
    Fixture f;
    kstart dialog(f.st, f.sv);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* box = findControl<QWidget>(dialog, u"Text1"_s);
    findControl<QPushButton>(dialog, u"Command2"_s)->setFocus();
    QTest::qWait(50);
    const QImage before = box->grab().toImage();
    box->setFocus(Qt::TabFocusReason);
    QVERIFY(box->hasFocus());
    QTest::qWait(50);
    const QImage after = box->grab().toImage();
    double best = 1.0;
    const QRect inside = box->rect().adjusted(3, 3, -3, -3);
    const int standing =
        pixelsStandingOut(before, after, box->rect(), &best) - pixelsStandingOut(before, after, inside, &best);
    // The two rings inside the box's one-pixel edge, less their corners,
    // which the style rounds.
    const int rings = 4 * (box->width() + box->height()) - 32 - 8;
    QVERIFY2(standing >= rings, qPrintable(QString::number(standing) + u" < "_s + QString::number(rings)));
}

// The plan dialog opens with the focus on the stored plan, not by a Tab: the
// mark must show all the same, around the option's text.
void TestAccess::theOptionADialogOpensOnShowsItsFocus() {
    Fixture f;
    plan dialog(f.st, f.sv);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* option = findControl<QRadioButton>(dialog, u"plan1"_s);
    QVERIFY(option->hasFocus());
    QTest::qWait(50);
    // The order is the reverse of the other focus test: the focused picture comes first, since
    // giving the focus back by hand would no longer show what opening the dialog does.
    const QImage focused = option->grab().toImage();
    findControl<QPushButton>(dialog, u"CANCEL"_s)->setFocus(Qt::OtherFocusReason);
    QTest::qWait(50);
    const QImage unfocused = option->grab().toImage();
    QStyleOptionButton style;
    style.initFrom(option);
    style.text = option->text();
    const QRect text = option->style()->subElementRect(QStyle::SE_RadioButtonFocusRect, &style, option);
    QVERIFY(!text.isEmpty());
    // One line of the mark's two along the text's edges at least.
    const int perimeter = 2 * (text.width() + text.height()) - 4;
    double best = 1.0;
    // Pixels are counted over the whole option, as the mark may lie just outside the text, but the
    // number required comes from the text's rectangle alone.
    const int standing = pixelsStandingOut(unfocused, focused, option->rect(), &best);
    QVERIFY2(standing >= perimeter, qPrintable(QString::number(standing) + u" < "_s + QString::number(perimeter)));
}

void TestAccess::theCurrentCellOutlivesADialog() {
    Fixture f;
    jmain& w = f.open();
    auto* grid = findControl<DayGrid>(w, u"Grid1"_s);
    grid->setFocus();
    grid->setCurrentCell(27, 2);
    const int scrolled = grid->verticalScrollBar()->value();
    // If the table had not scrolled to reach row 27, the comparison of scroll positions below
    // would hold without proving anything.
    QVERIFY(scrolled > 0);
    const int before = w.activations();
    // Queued before the action is triggered, because trigger() returns only after the modal dialog
    // has closed. The timer fires inside the dialog's own event loop and accepts it; set
    // afterwards, it would come too late.
    QTimer::singleShot(0, &w, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->accept();
    });
    w.findChild<QAction*>(u"babout"_s)->trigger();
    // Closing the dialog must activate the main window exactly once. This shows that the
    // activation really happened before the cell and the scroll position are compared.
    QCOMPARE(w.activations(), before + 1);
    QCOMPARE(grid->currentRow(), 27);
    QCOMPARE(grid->currentColumn(), 2);
    QCOMPARE(grid->verticalScrollBar()->value(), scrolled);

    // A layout of fewer rows keeps the nearest cell.
    w.findChild<QAction*>(u"btwo"_s)->trigger();
    // Row 27 is past the end of this layout, so the last row is the nearest one. The column still
    // exists and stays at 2.
    QCOMPARE(grid->currentRow(), grid->rowCount() - 1);
    QCOMPARE(grid->currentColumn(), 2);
}

void TestAccess::dialogsStartWhereTheWorkStarts_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("ktype");
    QTest::addColumn<QString>("focused");
    QTest::newRow("the number selection starts on its list") << u"telnosel"_s << 1 << u"List1"_s;
    QTest::newRow("the plan dialog with the standard plan starts on it") << u"plan"_s << 1 << u"plan1"_s;
    QTest::newRow("the plan dialog with the value plan starts on it") << u"plan"_s << 2 << u"plan2"_s;
    // Plan type 3 has no option of its own here: it is expected on the same one as type 2.
    QTest::newRow("a hand-edited plan starts on the value plan shown") << u"plan"_s << 3 << u"plan2"_s;
}

void TestAccess::dialogsStartWhereTheWorkStarts() {
    QFETCH(QString, window);
    QFETCH(int, ktype);
    QFETCH(QString, focused);
    Fixture f;
    f.st.ktype = qint16(ktype);
    loadHistory(f.st, {lineOfNumber(kNumber)});
    std::unique_ptr<QDialog> dialog;
    if (window == u"telnosel"_s)
        dialog = std::make_unique<telnosel>(f.st, f.sv);
    else
        dialog = std::make_unique<plan>(f.st, f.sv);
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    // Stops the test if nothing has the focus, as the next line reads the widget's name through
    // this pointer.
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    // Space on the plan in use keeps it.
    if (window == u"plan"_s) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(findControl<QRadioButton>(*dialog, focused)->isChecked());
    }
}

void TestAccess::theRuleOfTheChargeListIsNotAnItem() {
    Fixture f;
    jmain& w = f.open();
    auto* list = findControl<QListWidget>(w, u"List2"_s);
    int rules = 0;
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* line = list->item(i);
        if (!line->text().startsWith(u"---"_s))
            continue;
        ++rules;
        QVERIFY(!(line->flags() & Qt::ItemIsSelectable));
        QCOMPARE(line->data(Qt::AccessibleTextRole).toString(), u"区切り"_s);
        // Still drawn in the list's own text colour.
        QCOMPARE(line->foreground().color(), list->palette().color(QPalette::Text));
    }
    // Also guards the loop: with no line starting with "---" none of the checks above would have
    // run.
    QCOMPARE(rules, 1);
}

// The fourth entry of the bar shows no caption, yet a screen reader moving
// along the bar reads it by a name, as the menu item it is, with its menu.
void TestAccess::everyMenuBarEntryHasAName() {
    Fixture f;
    jmain& w = f.open();
    QMenuBar* bar = w.menuBar();
    QAccessibleInterface* barInterface = QAccessible::queryAccessibleInterface(bar);
    QVERIFY(barInterface);
    const QList<QAction*> entries = bar->actions();
    QCOMPARE(barInterface->childCount(), entries.size());
    QCOMPARE(entries.size(), 4);
    QVERIFY(entries[3]->text().isEmpty());
    for (int i = 0; i < entries.size(); ++i) {
        QAccessibleInterface* entry = barInterface->child(i);
        QVERIFY(entry);
        QVERIFY2(!entry->text(QAccessible::Name).isEmpty(), qPrintable(QString::number(i)));
        QCOMPARE(entry->role(), QAccessible::MenuItem);
        QCOMPARE(entry->parent()->object(), bar);
        QCOMPARE(entry->childCount(), 1);
        QCOMPARE(entry->child(0)->object(), entries[i]->menu());
    }
    QAccessibleInterface* fourth = barInterface->child(3);
    QCOMPARE(fourth->text(QAccessible::Name), u"グラフのﾒﾆｭｰ"_s);
    QCOMPARE(barInterface->indexOfChild(fourth), 3);
    QVERIFY(fourth->rect().isValid());
    // Pressed from a reader, it opens its menu, as the entries beside it do.
    QAccessibleActionInterface* press = fourth->actionInterface();
    QVERIFY(press);
    press->doAction(QAccessibleActionInterface::showMenuAction());
    QVERIFY(QTest::qWaitFor([&] { return entries[3]->menu()->isVisible(); }));
    entries[3]->menu()->hide();
}

void TestAccess::aChosenNumberIsAnnounced() {
    Fixture f;
    f.st.telno.clear();
    loadHistory(f.st, {lineOfNumber(kNumber)});
    telnosel dialog(f.st, f.sv);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* first = findControl<QLabel>(dialog, u"Label2"_s);
    QCOMPARE(first->accessibleName(), u"TELPHONE1 なし"_s);
    auto* list = findControl<QListWidget>(dialog, u"List1"_s);
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(first->accessibleName(), u"TELPHONE1 "_s + kNumber);
    QVERIFY(list->accessibleDescription().contains(u"TELPHONE1 "_s + kNumber));
    QCOMPARE(findControl<QPushButton>(dialog, u"Command4"_s)->accessibleName(), u"TELPHONE2をｸﾘｱ"_s);
    // Said once as it is chosen, and once as its ｸﾘｱ clears it.
    const auto* announcer = findControl<Announcer>(dialog, u"Announcer"_s);
    QCOMPARE(announcer->said(), u"TELPHONE1 "_s + kNumber);
    QCOMPARE(announcer->sayings(), 1);
    auto* clear = findControl<QPushButton>(dialog, u"Command3"_s);
    clear->setFocus(Qt::TabFocusReason);
    QTest::keyClick(clear, Qt::Key_Space);
    QCOMPARE(announcer->said(), u"TELPHONE1 なし"_s);
    QCOMPARE(announcer->sayings(), 2);
    // A ｸﾘｱ of an empty number says nothing new.
    QTest::keyClick(clear, Qt::Key_Space);
    QCOMPARE(announcer->sayings(), 2);
}

void TestAccess::theSplashHoldsInputUntilItCloses() {
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The QPointer turns null if the splash is deleted on closing, so the check after the hold
    // accepts either a deleted or a hidden splash.
    QPointer<inmivo> splash = new inmivo;
    splash->show();
    // Its own timer closes it: the hold ends then, and not before.
    QVERIFY(holdInputUnderSplash(*splash, window));
    QVERIFY(!splash || !splash->isVisible());

    // The window closed under the splash ends the hold while the splash is
    // still up.
    auto* again = new inmivo;
    again->show();
    // The 100 ms must be shorter than the splash's own time, or the splash would end the hold
    // first and the result would be true. False means that the window went away.
    QTimer::singleShot(100, &window, &QWidget::close);
    QVERIFY(!holdInputUnderSplash(*again, window));
    QVERIFY(again->isVisible());
    again->close();
}

void TestAccess::aDialogIsCentredByItsOuterSize() {
    const QRect screen(0, 0, 1280, 1024);
    // A dialog of 277 × 173 pixels in a frame of a 21-pixel title bar and
    // one-pixel borders.
    QCOMPARE(centredPosition(screen, QSize(277, 173), QMargins(1, 21, 1, 1)), QPoint(500, 414));
    QCOMPARE(centredPosition(screen, QSize(277, 173), QMargins()), QPoint(501, 425));
}

QTEST_MAIN(TestAccess)
#include "test_access.moc"
