// The main window with real widgets on the offscreen platform: caption,
// geometry, the day table's layouts, the popups and the views.

#include "fakeservices.h"
#include "history_support.h"
#include "tests/ui/findcontrol.h"

#include "app/liveconnection.h"
#include "app/startup.h"
#include "billing/daytable.h"
#include "billing/period.h"
#include "core/codec.h"
#include "core/connectionstate.h"
#include "core/files.h"
#include "core/programfiles.h"
#include "core/settings.h"
#include "ui/access.h"
#include "ui/main/daygrid.h"
#include "ui/main/jmain.h"
#include "ui/main/twipscanvas.h"
#include "ui/twips.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// The controls of jmain, found by name.
struct JmainControls {
    // Grid1 and Picture1 are the window's two views. One of them is shown at a time, and popgf and
    // popret switch between them.
    DayGrid* Grid1;
    TwipsCanvas* Picture1;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label1;
    QListWidget* List1;
    QLabel* Label2;
    QListWidget* List2;
    QPushButton* Command2;
    QPushButton* Command1;
    QFrame* Line1;
    QMenu* bfile;
    QMenu* bset;
    QMenu* bhyo;
    QMenu* bhelp;
    // popmenu opens on the table and is not part of the menu bar; popmenu2 opens on the graph.
    QMenu* popmenu;
    QMenu* popmenu2;
    QAction* bmodem;
    QAction* btelno;
    QAction* bother;
    QAction* bdamy1;
    QAction* bend;
    QAction* bymset;
    QAction* bkplan;
    QAction* bkstart;
    // The two layout items exclude each other: bone is the table with one column of days, gridset
    // 1, and btwo the one with two, gridset 2.
    QAction* bone;
    QAction* btwo;
    QAction* bhopen;
    QAction* damy2;
    QAction* babout;
    // popgf shows the graph in the table's place, within the window. pop3dgf opens gf3d, a modal
    // window of its own.
    QAction* popgf;
    QAction* pop3dgf;
    QAction* damy3;
    QAction* popymcg;
    QAction* popret;
};

// The lookup goes through all levels below the window, so actions and menus are found as well as
// widgets. The initialisers must keep the order of the struct's members; the types catch some
// mistakes, but not two labels or two actions swapped. A missing name ends the program in
// findControl.
JmainControls controls(const jmain& w) {
    return {findControl<DayGrid>(w, u"Grid1"_s),        findControl<TwipsCanvas>(w, u"Picture1"_s),
            findControl<QLabel>(w, u"Label3"_s),        findControl<QLabel>(w, u"Label4"_s),
            findControl<QLabel>(w, u"Label1"_s),        findControl<QListWidget>(w, u"List1"_s),
            findControl<QLabel>(w, u"Label2"_s),        findControl<QListWidget>(w, u"List2"_s),
            findControl<QPushButton>(w, u"Command2"_s), findControl<QPushButton>(w, u"Command1"_s),
            findControl<QFrame>(w, u"Line1"_s),         findControl<QMenu>(w, u"bfile"_s),
            findControl<QMenu>(w, u"bset"_s),           findControl<QMenu>(w, u"bhyo"_s),
            findControl<QMenu>(w, u"bhelp"_s),          findControl<QMenu>(w, u"popmenu"_s),
            findControl<QMenu>(w, u"popmenu2"_s),       findControl<QAction>(w, u"bmodem"_s),
            findControl<QAction>(w, u"btelno"_s),       findControl<QAction>(w, u"bother"_s),
            findControl<QAction>(w, u"bdamy1"_s),       findControl<QAction>(w, u"bend"_s),
            findControl<QAction>(w, u"bymset"_s),       findControl<QAction>(w, u"bkplan"_s),
            findControl<QAction>(w, u"bkstart"_s),      findControl<QAction>(w, u"bone"_s),
            findControl<QAction>(w, u"btwo"_s),         findControl<QAction>(w, u"bhopen"_s),
            findControl<QAction>(w, u"damy2"_s),        findControl<QAction>(w, u"babout"_s),
            findControl<QAction>(w, u"popgf"_s),        findControl<QAction>(w, u"pop3dgf"_s),
            findControl<QAction>(w, u"damy3"_s),        findControl<QAction>(w, u"popymcg"_s),
            findControl<QAction>(w, u"popret"_s)};
}

} // namespace

namespace {

// The number is padded with spaces to 30 characters, both in the State and in the history lines
// made from it. A connection state carries it without the padding, so the live test trims it.
const QString kTelno = u"0335551234"_s.leftJustified(30, u' ');
// A second number of the same shape, for connections that must not be counted.
const QString kOtherNumber = u"0335559999"_s.leftJustified(30, u' ');

// A main window over a fake platform, with a history in its program directory.
// Counts the paint events of the window it watches.
class PaintWatch final : public QObject {
public:
    // The counter belongs to the caller and is written through the pointer, so it has to outlive
    // this filter.
    explicit PaintWatch(int* paints) : paints_(paints) {}
    // The filter returns false for all events, paint events included, so that they still reach
    // their widgets.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++*paints_;
        return false;
    }

private:
    int* paints_;
};

// The window is built over st and sv and is declared after them. Members are destroyed in reverse
// order, so the window goes first, while both still exist.
struct Fixture {
    FakeServices sv;
    State st;
    std::unique_ptr<jmain> window;

    // The history file is written even when no lines are given, so the window finds an empty file
    // and not a missing one. The lines are encoded as code page 932 and end in CR LF. The rest is
    // a State with start day 1 and a refresh due, so the first activation reads the files.
    explicit Fixture(qint16 gridset = 1, const QStringList& history = {}) {
        QByteArray bytes;
        for (const QString& line : history)
            bytes += encodeCp932(line) + "\r\n";
        writeBytes(sv.file(u"msnlog.txt"_s), bytes);
        st.version = u"4.2"_s;
        st.start = 1;
        st.gridset = gridset;
        st.ktype = 1;
        st.telno = kTelno;
        st.refresh = true;
    }

    // The window is usable when it is exposed and its first activation has run, as that is when
    // the files are read. The results of the two waits are dropped because QVERIFY returns without
    // a value and cannot stand in a function that returns a reference; a window that did not come
    // up fails the caller's own checks.
    jmain& open() {
        window = std::make_unique<jmain>(st, sv);
        window->show();
        [[maybe_unused]] const bool shown = QTest::qWaitForWindowExposed(window.get());
        [[maybe_unused]] const bool activated = QTest::qWaitFor([this] { return window->activations() > 0; });
        return *window;
    }

    // A modal window that closes itself as soon as it is up.
    void returnFromDialog() {
        // The timer is set before showModal, which does not return until the dialog closes. It
        // fires in the dialog's own event loop and accepts it. The window then counts one more
        // activation, as after a real dialog.
        QDialog dialog(window.get());
        QTimer::singleShot(0, &dialog, &QDialog::accept);
        window->showModal(&dialog);
    }
};

// The boot clock of the live view, moved on by hand.
class SteppedClock final : public LiveClock {
public:
    // Seconds times 1,000,000,000 gives nanoseconds. Time stands still until a test changes the
    // number, so the figures shown can be compared exactly.
    qint64 boottimeNs() const override { return seconds * 1000000000; }
    // The identifier is fixed, so a connection state that carries the same one belongs to the
    // running boot.
    QString bootId() const override { return u"this boot"_s; }
    qint64 seconds = 5000;
};

// QRect's bottom() is the last row inside the rectangle, top + height - 1, hence the 1. A table
// from y 4 with height 200 has bottom 203, and the gap starts at 204.
int gapBelowTable(const jmain& w) {
    return w.centralWidget()->height() - (controls(w).Grid1->geometry().bottom() + 1);
}

// cellText counts the header as row 0, so with start day 1 row 5 is the fifth day. The table's own
// item() leaves the header out, and there the same day is row 4.
QStringList tableRow(const DayGrid& table, int row) {
    QStringList cells;
    for (int c = 0; c < table.columnCount(); ++c)
        cells.append(table.cellText(row, c));
    return cells;
}

// Every cell of the table, header row first, as the layout lists them.
QList<QStringList> tableCells(const DayGrid& table) {
    QList<QStringList> rows;
    // The limit is inclusive because rowCount() leaves the header out: 31 rows of days give 32
    // lists, 0 to 31.
    for (int r = 0; r <= table.rowCount(); ++r)
        rows.append(tableRow(table, r));
    return rows;
}

} // namespace

// QtTest calls init() before and cleanup() after each test and each data row. Most tests work on a
// Fixture of their own, so stored settings, history and window start anew.
class TestJmain : public QObject {
    Q_OBJECT
private slots:
    // While another copy holds the files, the window does not block on the
    // lock: it paints, says that the figures are not read yet, tells the
    // user once when the usual wait is over, and reads the files as soon as
    // the other copy lets go.
    void theWindowPaintsWhileTheRefreshWaitsForTheLock() {
        Fixture f;
        // The lock is taken before the window exists, so the very first refresh meets it. It sits
        // in an optional so that the test can let go of it midway.
        std::optional<files::ExclusiveLock> other(std::in_place, lockFile(f.sv));
        QVERIFY(other->held());
        // The window is built here and not by open(), because the paint counter and the timer must
        // be in place before it is shown.
        f.window = std::make_unique<jmain>(f.st, f.sv);
        int paints = 0;
        PaintWatch watch(&paints);
        // Installed on the application, the filter sees the paint events of all widgets, the
        // window's children among them.
        qApp->installEventFilter(&watch);
        // Asks for repaints, as a window moved across it would.
        QTimer cover;
        QObject::connect(&cover, &QTimer::timeout, f.window.get(), [&] { f.window->update(); });
        cover.start(100);
        f.window->show();
        // The first activation has to come although the lock is held. The limit is generous, so a
        // slow machine does not fail the test.
        QVERIFY(QTest::qWaitFor([&] { return f.window->activations() > 0; }, 20000));
        auto* notice = f.window->findChild<QLabel*>(u"NotRead"_s);
        QVERIFY(notice && notice->isVisible());
        // Under the table and beside the buttons, over no figure.
        const JmainControls c = controls(*f.window);
        for (const QWidget* figures :
             std::initializer_list<const QWidget*>{c.Grid1, c.List1, c.List2, c.Command2, c.Command1})
            QVERIFY2(!notice->geometry().intersects(figures->geometry()), qPrintable(figures->objectName()));
        const auto* announcer = findControl<Announcer>(*f.window, u"Announcer"_s);
        // Each try refreshes the same days: the table keeps its cells, so
        // its current cell is not told again.
        const QTableWidgetItem* firstCell = c.Grid1->item(0, 0);
        // This pointer is compared again later. A table that was filled anew with new items would
        // give another address even if the texts were the same.
        QVERIFY(firstCell);
        QVERIFY(f.window->waitingForFiles());
        QVERIFY(f.sv.messageTexts().isEmpty());
        // The refresh is still owed: the flag stays set until the files have been read, so the
        // next try knows there is work left.
        QVERIFY(f.st.refresh);
        // Told once, after the usual wait, however many tries it takes.
        QVERIFY(QTest::qWaitFor([&] { return !f.sv.messageTexts().isEmpty(); }, 20000));
        // Further tries take place in this time, and a second message or announcement would come
        // up in it.
        QTest::qWait(1500);
        QCOMPARE(f.sv.messageTexts(), QStringList{QString::fromUtf16(kBusyMessage)});
        // Said once, however many tries it takes.
        QCOMPARE(announcer->said(), notice->text());
        QCOMPARE(announcer->sayings(), 1);
        QCOMPARE(c.Grid1->item(0, 0), firstCell);
        // The timer asks for an update every 100 ms, about fifteen in the last wait alone. A
        // window that blocked on the lock would run neither the timer nor the painting, and the
        // count would stay low.
        QVERIFY2(paints > 10, qPrintable(QString::number(paints)));
        QVERIFY(notice->isVisible());

        // Emptying the optional destroys the lock and releases the files. The window must notice
        // by itself, as nothing else is done to it here.
        other.reset();
        QVERIFY(QTest::qWaitFor([&] { return !f.window->waitingForFiles(); }, 5000));
        QVERIFY(!notice->isVisible());
        QVERIFY(!f.st.refresh);
        // The message from the wait is still the only one: success is not reported.
        QCOMPARE(f.sv.messageTexts().size(), 1);
    }

    // Without this, a window made active in one test could still count as active at the start of
    // the next.
    void init() { QApplication::setActiveWindow(nullptr); }
    // Some tests end with a menu open, and a popup left up would take the next test's clicks and
    // keys. The loop closes them one after another, as one popup can have opened from another.
    void cleanup() {
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }

    void captionNamesThePeriodAsKept_data();
    void captionNamesThePeriodAsKept();
    void activationRunsOnFirstShowAndAfterModalWindowsOnly();
    void savedHeightIsAppliedAndSavedBack_data();
    void savedHeightIsAppliedAndSavedBack();
    void resizingKeepsWidthAndTableGap_data();
    void resizingKeepsWidthAndTableGap();
    void gridsetChecksItsLayout_data();
    void gridsetChecksItsLayout();
    void switchingLayoutsLeavesNoStaleCell();
    void headingsAndTheHeaderRowHaveTheirColoursAndEdges();
    void historyOfTheSelectedNumberShowsInTableAndLists();
    void mouseButtonsOpenOnlyTheirPopup_data();
    void mouseButtonsOpenOnlyTheirPopup();
    void graphStaysAcrossActivationAndBackShowsNewTable();
    void theViewsHandTheFocusOnAndTheListsKeepNone();
    void tabWalksEveryControlAndLeavesTheTable_data();
    void tabWalksEveryControlAndLeavesTheTable();
    void keysOpenThePopupOfTheView_data();
    void keysOpenThePopupOfTheView();
    void graphButtonAndItemOpenThe3dGraphModally_data();
    void graphButtonAndItemOpenThe3dGraphModally();
    void maximisedWindowSavesNoHeight();
    void sizeGivenJustBeforeMaximisingIsNotSaved();
    void helpItemHandsTheHelpFileOver();
    void menuBarHoldsEveryCaption();
    void exitButtonAndMenuItemClose_data();
    void exitButtonAndMenuItemClose();
    void keysPressTheFocusedButton_data();
    void keysPressTheFocusedButton();
    void theCaptionShowsTheRunningConnectionLive();
};

void TestJmain::captionNamesThePeriodAsKept_data() {
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("caption");
    QTest::newRow("a two-digit month keeps its zero") << u"1997"_s << u"04"_s << u"Dozu32 For msn [1997年 04月分]"_s;
    QTest::newRow("a one-digit month stays one digit") << u"1997"_s << u"4"_s << u"Dozu32 For msn [1997年 4月分]"_s;
}

// The window is not shown here; activate() is called directly. The period is put into the State
// after the window is built, because loading sets today's period there. The month goes into the
// caption as text, so 4 does not become 04.
void TestJmain::captionNamesThePeriodAsKept() {
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(QString, caption);
    Fixture f;
    jmain w(f.st, f.sv);
    QCOMPARE(w.windowTitle(), u"Dozu32 For msn"_s);
    f.st.dispyear = year;
    f.st.dispmonth = month;
    w.activate();
    QCOMPARE(w.windowTitle(), caption);
}

void TestJmain::activationRunsOnFirstShowAndAfterModalWindowsOnly() {
    Fixture f;
    jmain& w = f.open();
    QCOMPARE(w.activations(), 1);
    // todayperiod ran at load: 20 April with start day 1 is April's period.
    QCOMPARE(w.windowTitle(), u"Dozu32 For msn [1997年 04月分]"_s);

    // Switching back from another application activates the window too; that
    // must not rerun the refresh cycle.
    QEvent activate(QEvent::WindowActivate);
    // Sending the event, and then hiding and showing the window, covers the ways an activation can
    // come without a modal window. The short wait lets queued events run before the count is read.
    QApplication::sendEvent(&w, &activate);
    w.hide();
    w.show();
    QTest::qWait(20);
    QCOMPARE(w.activations(), 1);

    // A modal window may have changed the settings or the period, so its return is what runs the
    // cycle again.
    f.returnFromDialog();
    QCOMPARE(w.activations(), 2);
}

// Heights are outer heights in twips. The last column is what the store holds once the window has
// settled: a height that cannot be used is replaced by the least, 3870, but one that is just too
// tall for this screen stays.
void TestJmain::savedHeightIsAppliedAndSavedBack_data() {
    QTest::addColumn<QString>("saved");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("kept");
    QTest::newRow("a height under the least opens at the least") << u"3000"_s << 3870 << u"3870"_s;
    QTest::newRow("a taller height is kept") << u"4500"_s << 4500 << u"4500"_s;
    QTest::newRow("a height that is no number opens at the least") << u"tall"_s << 3870 << u"3870"_s;
    // 99999 does not fit in 16 bits and counts as unusable, whereas 30000, further down, fits and
    // is cut to the screen.
    QTest::newRow("a height beyond 16 bits opens at the least") << u"99999"_s << 3870 << u"3870"_s;
    QTest::newRow("a negative height opens at the least") << u"-200"_s << 3870 << u"3870"_s;
    // -1: the screen's height.
    QTest::newRow("a height taller than the screen opens cut to the screen and stays saved")
        << u"30000"_s << -1 << u"30000"_s;
}

void TestJmain::savedHeightIsAppliedAndSavedBack() {
    QFETCH(QString, saved);
    QFETCH(int, height);
    QFETCH(QString, kept);
    Fixture f;
    // The height has to be in the store before the window is built, as it is applied on opening.
    f.sv.store.write(u"ini"_s, u"height"_s, saved);
    jmain& w = f.open();
    if (height == -1)
        height = twips(w.screen()->availableGeometry().height());
    // For the row taller than the screen this makes sure that the screen really is lower than the
    // 30000 asked for; otherwise nothing would be cut.
    QVERIFY(height < 30000);
    QCOMPARE(w.frameGeometry().height(), px(height));
    QCOMPARE(w.frameGeometry().width(), px(kMainWidth));
    // Let every size change of the start through before looking.
    QTest::qWait(20);
    QCOMPARE(f.sv.store.read(u"ini"_s, u"height"_s, QString()), kept);

    // Once the user drags the edge, that height is saved.
    const QSize frame = w.frameGeometry().size() - w.size();
    // resize() takes the size without the frame, while the saved height includes it, so the
    // frame's share is taken off first. The new height is saved when the resize has been handled,
    // hence the check that retries.
    w.resize(w.width(), px(4200) - frame.height());
    QTRY_COMPARE(f.sv.store.read(u"ini"_s, u"height"_s, QString()), u"4200"_s);
}

// All sizes are outer sizes in twips. The width has no expected column because it must come back
// to kMainWidth whatever was asked for.
void TestJmain::resizingKeepsWidthAndTableGap_data() {
    QTest::addColumn<int>("askedWidth");
    QTest::addColumn<int>("askedHeight");
    QTest::addColumn<int>("height");
    QTest::newRow("wider and taller keeps the width, takes the height") << 8000 << 5250 << 5250;
    QTest::newRow("narrower and a little taller") << 3000 << 4200 << 4200;
    QTest::newRow("lower than the least stops at the least") << 5910 << 3000 << 3870;
}

void TestJmain::resizingKeepsWidthAndTableGap() {
    QFETCH(int, askedWidth);
    QFETCH(int, askedHeight);
    QFETCH(int, height);
    Fixture f;
    jmain& w = f.open();
    // The user drags the outer edge; the frame keeps its size.
    const QSize frame = w.frameGeometry().size() - w.size();
    w.resize(QSize(px(askedWidth), px(askedHeight)) - frame);
    // The window puts a wrong width or height right in answer to the resize, so the final size can
    // come a little later than the call.
    QTRY_COMPARE(w.frameGeometry().height(), px(height));
    QCOMPARE(w.frameGeometry().width(), px(kMainWidth));
    // The table takes up the change of height: its top stays at 60 twips and the gap below it is
    // the same for each height.
    QTRY_COMPARE(gapBelowTable(w), px(kGridBottomGap));
    QCOMPARE(controls(w).Grid1->y(), px(60));
    QTRY_COMPARE(f.sv.store.read(u"ini"_s, u"height"_s, QString()), QString::number(height));
    // The controls on the right neither move nor grow.
    QCOMPARE(controls(w).Command1->geometry(), QRect(px(4680), px(2820), px(1092), px(312)));
    QCOMPARE(controls(w).Picture1->size(), QSize(px(3195), px(2355)));
}

void TestJmain::gridsetChecksItsLayout_data() {
    QTest::addColumn<int>("gridset");
    QTest::addColumn<bool>("oneColumn");
    QTest::newRow("gridset 1 is the one-column table") << 1 << true;
    QTest::newRow("gridset 2 is the two-column table") << 2 << false;
    QTest::newRow("a hand-edited 0 gives two columns") << 0 << false;
    QTest::newRow("a hand-edited 3 gives two columns") << 3 << false;
}

// The settings file can hold any number, so what counts is whether gridset is 1. The menu's check
// mark and the table must agree on the answer: 3 columns and 31 rows for one column of days, 4
// columns and 16 rows otherwise, enough for 31 days two to a row.
void TestJmain::gridsetChecksItsLayout() {
    QFETCH(int, gridset);
    QFETCH(bool, oneColumn);
    Fixture f(static_cast<qint16>(gridset));
    jmain& w = f.open();
    QCOMPARE(controls(w).bone->isChecked(), oneColumn);
    QCOMPARE(controls(w).btwo->isChecked(), !oneColumn);
    QCOMPARE(controls(w).Grid1->columnCount(), oneColumn ? 3 : 4);
    QCOMPARE(controls(w).Grid1->rowCount(), oneColumn ? 31 : 16);
    QCOMPARE(controls(w).Grid1->columnWidth(1), px(oneColumn ? 1300 : 1150));
    QCOMPARE(controls(w).Grid1->cellText(0, 0), u"日付"_s);
}

// The test starts with the wider layout, so that going to three columns would leave the fourth
// behind if it were not cleared. Both connections are in April's period: 30 minutes on the 5th,
// and 20 minutes from 23:50 on the 25th to 00:10.
void TestJmain::switchingLayoutsLeavesNoStaleCell() {
    Fixture f(2, {historyText(kTelno, u"1997.04.05"_s, u"10:00:00"_s, u"10:30:00"_s),
                  historyText(kTelno, u"1997.04.25"_s, u"23:50:00"_s, u"00:10:00"_s)});
    jmain& w = f.open();
    QCOMPARE(controls(w).Grid1->columnCount(), 4);

    controls(w).bone->trigger();
    QVERIFY(controls(w).bone->isChecked());
    QVERIFY(!controls(w).btwo->isChecked());
    QCOMPARE(f.st.gridset, qint16(1));
    QCOMPARE(f.sv.store.read(u"ini"_s, u"gridset"_s, QString()), u"1"_s);
    QCOMPARE(controls(w).Grid1->columnCount(), 3);
    // The whole table is compared with what grid1col gives for the same start day and totals, so a
    // cell left over from the other layout shows up wherever it is. The last row's running total
    // is 30 + 20 = 50 minutes.
    QCOMPARE(tableCells(*controls(w).Grid1), grid1col(f.st.start, f.st.daytotal).cells);
    QCOMPARE(tableRow(*controls(w).Grid1, 31).at(2), u"50分00秒"_s);

    controls(w).btwo->trigger();
    QVERIFY(controls(w).btwo->isChecked());
    QVERIFY(!controls(w).bone->isChecked());
    QCOMPARE(f.sv.store.read(u"ini"_s, u"gridset"_s, QString()), u"2"_s);
    QCOMPARE(controls(w).Grid1->columnCount(), 4);
    QCOMPARE(controls(w).Grid1->rowCount(), 16);
    QCOMPARE(tableCells(*controls(w).Grid1), grid2col(f.st.start, f.st.daytotal).cells);

    // Picking the layout already checked still saves and redraws it.
    const int writes = f.sv.store.writes;
    controls(w).btwo->trigger();
    QVERIFY(controls(w).btwo->isChecked());
    QCOMPARE(f.sv.store.writes, writes + 1);
}

// The headings and the header row are painted by the window itself, not by a
// style: their colours and one-pixel edges are checked in the pixels.
void TestJmain::headingsAndTheHeaderRowHaveTheirColoursAndEdges() {
    Fixture f;
    jmain& w = f.open();
    // Each heading is drawn into an image of its own, so the pixel positions are counted from its
    // corner. The corners and two points between them stand for the edge.
    for (QLabel* heading : {controls(w).Label1, controls(w).Label2}) {
        const QImage image = heading->grab().toImage();
        const int right = image.width() - 1, bottom = image.height() - 1;
        for (const QPoint& edge : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom),
                                   QPoint(right / 2, 0), QPoint(0, bottom / 2)})
            QCOMPARE(image.pixelColor(edge), QColor(Qt::black));
        // One pixel further in the ground colour has to start already, which proves that the edge
        // is no wider than one pixel.
        QCOMPARE(image.pixelColor(1, 1), QColor(64, 64, 64));
        QCOMPARE(image.pixelColor(right - 1, bottom - 1), QColor(64, 64, 64));
        // The text's strokes, smoothed at their sides, are cyan at their core.
        int cyan = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The condition adds 1 when true. Pixels at the sides of a stroke are mixed with
                // the dark ground and fall below 200, so the count takes in just the core, and
                // more than 20 of them mean that there is text.
                cyan += c.red() < 100 && c.green() > 200 && c.blue() > 200;
            }
        }
        QVERIFY2(cyan > 20, qPrintable(heading->text()));
    }

    QHeaderView* header = controls(w).Grid1->horizontalHeader();
    const QImage image = header->grab().toImage();
    const QPalette colours = header->palette();
    const int bottom = header->height() - 1;
    for (int section = 0; section < header->count(); ++section) {
        // The sections are not assumed to have equal widths: position and size are asked for each,
        // and the last pixel is left + size - 1.
        const int left = header->sectionViewportPosition(section);
        const int right = left + header->sectionSize(section) - 1;
        // A section has its line on the right and at the bottom. At the top left and just inside
        // the lines the button colour must show, so neighbouring sections do not get a double
        // line.
        QCOMPARE(image.pixel(right, bottom / 2), colours.color(QPalette::Mid).rgb());
        QCOMPARE(image.pixel((left + right) / 2, bottom), colours.color(QPalette::Mid).rgb());
        QCOMPARE(image.pixel(left, 0), colours.color(QPalette::Button).rgb());
        QCOMPARE(image.pixel(right - 1, bottom - 1), colours.color(QPalette::Button).rgb());
        // Its text, dark on the light ground, stands inside the section.
        bool text = false;
        // The edge lines are left out of the search, as the limits stop before right and bottom; a
        // line can then not be taken for text. The search ends at the first dark pixel.
        for (int y = 0; y < bottom && !text; ++y)
            for (int x = left; x < right && !text; ++x)
                text = qGray(image.pixel(x, y)) < 100;
        QVERIFY2(text, qPrintable(QString::number(section)));
    }
}

// One connection of the three counts: the second is to another number and the third lies in March,
// outside the period. Day 5 gets 30 minutes, and the running total stays at 30 through days 6 and
// 7, where the others would have added an hour each.
void TestJmain::historyOfTheSelectedNumberShowsInTableAndLists() {
    Fixture f(1, {historyText(kTelno, u"1997.04.05"_s, u"10:00:00"_s, u"10:30:00"_s),
                  historyText(kOtherNumber, u"1997.04.06"_s, u"10:00:00"_s, u"11:00:00"_s),
                  historyText(kTelno, u"1997.03.07"_s, u"10:00:00"_s, u"11:00:00"_s)});
    jmain& w = f.open();
    QCOMPARE(tableRow(*controls(w).Grid1, 5), (QStringList{u"5"_s, u"30分00秒"_s, u"30分00秒"_s}));
    QCOMPARE(tableRow(*controls(w).Grid1, 6), (QStringList{u"6"_s, u"0秒"_s, u"30分00秒"_s}));
    QCOMPARE(tableRow(*controls(w).Grid1, 7), (QStringList{u"7"_s, u"0秒"_s, u"30分00秒"_s}));
    // An empty list would make the comparison of counts prove nothing, and first() may not be
    // called on one.
    QVERIFY(!f.st.List1.isEmpty());
    QCOMPARE(controls(w).List1->count(), f.st.List1.size());
    QCOMPARE(controls(w).List1->item(0)->text(), f.st.List1.first());
    QCOMPARE(controls(w).List2->count(), f.st.List2.size());
    // Nobody types into the table.
    QVERIFY(!(controls(w).Grid1->item(4, 1)->flags() & Qt::ItemIsEditable));
    QCOMPARE(controls(w).Grid1->editTriggers(), QAbstractItemView::NoEditTriggers);
}

namespace {
// Where a mouse button is pressed in mouseButtonsOpenOnlyTheirPopup.
enum Spot { TableCells, TableScrollBar, Graph, DayMark };
} // namespace

// The spot and the button travel as int, since QtTest columns take a type Qt's meta type system
// knows, and int needs no declaration for that.
void TestJmain::mouseButtonsOpenOnlyTheirPopup_data() {
    QTest::addColumn<int>("spot");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("popup"); // 0 none, 1 popmenu, 2 popmenu2
    QTest::newRow("a right press on the table opens the table's menu") << int(TableCells) << int(Qt::RightButton) << 1;
    QTest::newRow("a right press on the table's scroll bar opens the table's menu")
        << int(TableScrollBar) << int(Qt::RightButton) << 1;
    QTest::newRow("a left click on the table opens no menu") << int(TableCells) << int(Qt::LeftButton) << 0;
    QTest::newRow("a middle click on the table opens no menu") << int(TableCells) << int(Qt::MiddleButton) << 0;
    QTest::newRow("a right press on the graph opens the graph's menu") << int(Graph) << int(Qt::RightButton) << 2;
    QTest::newRow("a right press on a day mark is one on the graph") << int(DayMark) << int(Qt::RightButton) << 2;
    QTest::newRow("a left click on the graph opens no menu") << int(Graph) << int(Qt::LeftButton) << 0;
}

void TestJmain::mouseButtonsOpenOnlyTheirPopup() {
    QFETCH(int, spot);
    QFETCH(int, button);
    QFETCH(int, popup);
    Fixture f;
    jmain& w = f.open();
    if (spot == Graph || spot == DayMark)
        controls(w).popgf->trigger();
    // The scroll bar and the day mark are widgets of their own that lie in or on a view, so each
    // could swallow the press or answer with something else. The casts give the branches one
    // common type.
    QWidget* target = spot == TableCells       ? controls(w).Grid1->viewport()
                      : spot == TableScrollBar ? static_cast<QWidget*>(controls(w).Grid1->verticalScrollBar())
                      : spot == Graph          ? static_cast<QWidget*>(controls(w).Picture1)
                                               : controls(w).Label3;
    // The press goes to a position in the window, so if the target were hidden it would land on
    // some other widget and the result would mean nothing.
    QVERIFY(target->isVisible());

    // A menu of Qt's own (the scroll bar's) would hold the click until closed.
    QString foreignMenu;
    QTimer closeForeign;
    closeForeign.setSingleShot(true);
    connect(&closeForeign, &QTimer::timeout, &w, [&] {
        // The window's own two menus are left open for the comparison at the end. Anything else is
        // noted by its class name and closed.
        QWidget* shown = QApplication::activePopupWidget();
        if (shown && shown != controls(w).popmenu && shown != controls(w).popmenu2) {
            foreignMenu = QString::fromLatin1(shown->metaObject()->className());
            shown->close();
        }
    });
    // The timer must run before the click: a menu that holds the click does so in an event loop of
    // its own, and the timer still fires there.
    closeForeign.start(500);

    // Through the window, so the press lands where the pointer is, as a user's.
    const QPoint at = target->mapTo(&w, target->rect().center());
    QTest::mouseClick(w.windowHandle(), Qt::MouseButton(button), {}, at);

    // With popup 0 the expected menu is null, which is also what activePopupWidget() returns when
    // nothing is open.
    QMenu* expected = popup == 1 ? controls(w).popmenu : popup == 2 ? controls(w).popmenu2 : nullptr;
    QCOMPARE(foreignMenu, QString());
    QCOMPARE(QApplication::activePopupWidget(), expected);
}

// April has 30 minutes on the 5th and May has 45, so the figure in the same row tells which period
// the table was filled from.
void TestJmain::graphStaysAcrossActivationAndBackShowsNewTable() {
    Fixture f(1, {historyText(kTelno, u"1997.04.05"_s, u"10:00:00"_s, u"10:30:00"_s),
                  historyText(kTelno, u"1997.05.05"_s, u"10:00:00"_s, u"10:45:00"_s)});
    jmain& w = f.open();
    QCOMPARE(tableRow(*controls(w).Grid1, 5).at(1), u"30分00秒"_s);

    controls(w).popgf->trigger();
    QVERIFY(controls(w).Picture1->isVisible());
    QVERIFY(!controls(w).Grid1->isVisible());

    // What the display month dialog does on its OK, then its return.
    setperiod(f.st, u"1997"_s, u"5"_s);
    // Without the flag the window would come back from the dialog with the new period and nothing
    // that asks for the files to be counted again.
    f.st.refresh = true;
    f.returnFromDialog();
    QCOMPARE(w.windowTitle(), u"Dozu32 For msn [1997年 5月分]"_s);
    // A refresh with the graph shown must not bring the table back; that is left to popret.
    QVERIFY(controls(w).Picture1->isVisible());
    QVERIFY(!controls(w).Grid1->isVisible());

    controls(w).popret->trigger();
    QVERIFY(controls(w).Grid1->isVisible());
    QVERIFY(!controls(w).Picture1->isVisible());
    // The table was hidden while the period changed, and still it shows May's figure when it comes
    // back.
    QCOMPARE(tableRow(*controls(w).Grid1, 5).at(1), u"45分00秒"_s);
}

void TestJmain::theViewsHandTheFocusOnAndTheListsKeepNone() {
    Fixture f;
    jmain& w = f.open();
    // hasFocus() is false for all widgets of a window that is not active, so activation has to
    // come first.
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    controls(w).Grid1->setFocus();
    QVERIFY(controls(w).Grid1->hasFocus());

    controls(w).popgf->trigger();
    QVERIFY(controls(w).Picture1->hasFocus());
    // Qt passes the focus to the next widget in the tab order when the focused one is hidden.
    // After the table that would be List1, so the window has to hand it to the new view itself.
    QVERIFY(!controls(w).List1->hasFocus());

    controls(w).popret->trigger();
    QVERIFY(controls(w).Grid1->hasFocus());
    QVERIFY(!controls(w).List1->hasFocus());
    QVERIFY(!controls(w).List1->currentItem());
}

// The last column lists where the focus has to be after each press, starting from the view. Its
// length is also the number of presses, and a full round ends on the view again.
void TestJmain::tabWalksEveryControlAndLeavesTheTable_data() {
    QTest::addColumn<bool>("graph");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("walk");

    const int tab = Qt::Key_Tab;
    const int backtab = Qt::Key_Backtab;
    const QStringList forward = {u"List1"_s, u"List2"_s, u"Command2"_s, u"Command1"_s, u"Grid1"_s};
    QTest::newRow("Tab goes from the table down the right side and back to the table")
        << false << tab << int(Qt::NoModifier) << forward;
    QTest::newRow("Shift+Tab goes the other way")
        << false << backtab << int(Qt::ShiftModifier)
        << QStringList{u"Command1"_s, u"Command2"_s, u"List2"_s, u"List1"_s, u"Grid1"_s};
    QTest::newRow("Ctrl+Tab leaves the table too")
        << false << tab << int(Qt::ControlModifier) << QStringList{u"List1"_s};
    QTest::newRow("with the graph shown, the graph takes the table's place")
        << true << tab << int(Qt::NoModifier)
        << QStringList{u"List1"_s, u"List2"_s, u"Command2"_s, u"Command1"_s, u"Picture1"_s};
}

void TestJmain::tabWalksEveryControlAndLeavesTheTable() {
    QFETCH(bool, graph);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, walk);
    Fixture f;
    jmain& w = f.open();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The names are looked up by address, so a focus on some widget that is not among these is
    // seen as well; it comes out as a question mark in the walk.
    const QHash<QWidget*, QString> names = {
        {controls(w).Grid1, u"Grid1"_s}, {controls(w).Picture1, u"Picture1"_s}, {controls(w).List1, u"List1"_s},
        {controls(w).List2, u"List2"_s}, {controls(w).Command2, u"Command2"_s}, {controls(w).Command1, u"Command1"_s}};
    // The window opens with the focus on the table.
    QCOMPARE(names.value(QApplication::focusWidget()), u"Grid1"_s);
    if (graph)
        controls(w).popgf->trigger();

    QStringList walked;
    for (qsizetype i = 0; i < walk.size(); ++i) {
        // The key goes to whatever has the focus at that moment, so each step starts where the one
        // before ended, as for a user. A table that kept Tab for its own cells would show as Grid1
        // again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        walked.append(names.value(QApplication::focusWidget(), u"?"_s));
    }
    QCOMPARE(walked, walk);
}

void TestJmain::keysOpenThePopupOfTheView_data() {
    QTest::addColumn<bool>("graph");
    QTest::addColumn<bool>("menuKey");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("popup"); // 0 none, 1 popmenu, 2 popmenu2
    const int shift = Qt::ShiftModifier;
    QTest::newRow("the Menu key on the table opens the table's menu") << false << true << 0 << 0 << 1;
    QTest::newRow("Shift+F10 on the table opens the table's menu") << false << false << int(Qt::Key_F10) << shift << 1;
    QTest::newRow("the Menu key on the graph opens the graph's menu") << true << true << 0 << 0 << 2;
    QTest::newRow("Shift+F10 on the graph opens the graph's menu") << true << false << int(Qt::Key_F10) << shift << 2;
    // The number 3 stands for the menu bar's first menu, bfile, which is not one of the two
    // popups. Rows with menuKey true leave key and modifiers at 0, as they are not used there.
    QTest::newRow("F10 alone reaches the menu bar's first menu")
        << false << false << int(Qt::Key_F10) << int(Qt::NoModifier) << 3;
    QTest::newRow("Shift+F9 opens no popup") << true << false << int(Qt::Key_F9) << shift << 0;
}

void TestJmain::keysOpenThePopupOfTheView() {
    QFETCH(bool, graph);
    QFETCH(bool, menuKey);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, popup);
    Fixture f;
    jmain& w = f.open();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QVERIFY(controls(w).Grid1->hasFocus());
    QPoint at;
    if (graph) {
        controls(w).popgf->trigger();
        QVERIFY(controls(w).Picture1->hasFocus());
        // On the graph there is no current cell, so the popup opens at the graph's top left
        // corner. Menu positions are in screen coordinates, hence mapToGlobal.
        at = controls(w).Picture1->mapToGlobal(QPoint(0, 0));
    } else {
        // The arrow keys move the current cell; the popup opens on it.
        QTest::keyClick(controls(w).Grid1, Qt::Key_Down);
        // Two presses take the current cell from row 0 to row 2. A cell other than the first is
        // used so that a popup which opens at a fixed place is caught.
        QTest::keyClick(controls(w).Grid1, Qt::Key_Down);
        const QModelIndex cell = controls(w).Grid1->currentIndex();
        QCOMPARE(cell.row(), 2);
        // visualRect() is relative to the table's viewport, not to the table with its header, so
        // the viewport does the mapping.
        at = controls(w).Grid1->viewport()->mapToGlobal(controls(w).Grid1->visualRect(cell).center());
    }

    QWidget* focus = QApplication::focusWidget();
    if (menuKey) {
        // What the platform makes of the Menu key: a context menu event of
        // the keyboard to the focused control.
        QContextMenuEvent event(QContextMenuEvent::Keyboard, focus->rect().center(),
                                focus->mapToGlobal(focus->rect().center()));
        QApplication::sendEvent(focus, &event);
    } else {
        QTest::keyClick(focus, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    }

    QMenu* expected = popup == 1   ? controls(w).popmenu
                      : popup == 2 ? controls(w).popmenu2
                      : popup == 3 ? w.findChild<QMenu*>(u"bfile"_s)
                                   : nullptr;
    QCOMPARE(QApplication::activePopupWidget(), expected);
    // The bar's own menu is placed by Qt under its title, so its position is left out.
    if (expected && popup != 3)
        QCOMPARE(expected->pos(), at);
    // Opened from the keyboard, its first item is highlighted: a screen
    // reader says it at once.
    if (expected)
        QCOMPARE(expected->activeAction(), expected->actions().first());
}

void TestJmain::graphButtonAndItemOpenThe3dGraphModally_data() {
    QTest::addColumn<bool>("byButton");
    QTest::newRow("the graph button opens the 3D graph") << true;
    QTest::newRow("the table's popup item opens the 3D graph") << false;
}

void TestJmain::graphButtonAndItemOpenThe3dGraphModally() {
    QFETCH(bool, byButton);
    Fixture f;
    jmain& w = f.open();
    QString opened;
    // The timer is set before the click because opening the graph does not return until that
    // window closes. The timer fires in the modal event loop, notes the class and closes the
    // window. If nothing opened, the name stays empty and the comparison fails.
    QTimer::singleShot(0, &w, [&opened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        }
    });
    if (byButton)
        QTest::mouseClick(controls(w).Command2, Qt::LeftButton);
    else
        controls(w).pop3dgf->trigger();
    QCOMPARE(opened, u"gf3d"_s);
    // The graph's return counts as one from a modal window: one activation from opening, one from
    // this.
    QCOMPARE(w.activations(), 2);
}

void TestJmain::maximisedWindowSavesNoHeight() {
    Fixture f;
    jmain& w = f.open();
    // Opening the window has already saved a height. The store is emptied so that one found
    // afterwards can have come only from maximising.
    f.sv.store.values.clear();
    w.showMaximized();
    QTRY_VERIFY(w.isMaximized());
    QTest::qWait(20);
    QVERIFY(!f.sv.store.contains(u"ini"_s, u"height"_s));
    // The table still follows the window's height when no height is saved.
    QTRY_COMPARE(gapBelowTable(w), px(kGridBottomGap));
}

// A window manager that maximises a window gives it the new size first and
// says that it is maximised after.
void TestJmain::sizeGivenJustBeforeMaximisingIsNotSaved() {
    Fixture f;
    jmain& w = f.open();
    // The start's own save has to be over first, or it could come later and be mistaken for the
    // one looked for here.
    QTRY_COMPARE(f.sv.store.read(u"ini"_s, u"height"_s, QString()), u"3870"_s);
    const QSize frame = w.frameGeometry().size() - w.size();
    // The resize and the change of state come with no event loop between them. The window gets a
    // tall height while it does not yet count as maximised, and it must not save that height at
    // once.
    w.resize(w.width(), w.screen()->availableGeometry().height() - frame.height());
    w.setWindowState(Qt::WindowMaximized);
    QTRY_VERIFY(w.isMaximized());
    QTest::qWait(20);
    // The height from before is still there, so the next start opens at the size the user chose
    // and not at that of the screen.
    QCOMPARE(f.sv.store.read(u"ini"_s, u"height"_s, QString()), u"3870"_s);

    // Back in its normal state, a drag saves again.
    w.setWindowState(Qt::WindowNoState);
    QTRY_VERIFY(!w.isMaximized());
    w.resize(w.width(), px(4500) - frame.height());
    QTRY_COMPARE(f.sv.store.read(u"ini"_s, u"height"_s, QString()), u"4500"_s);
}

void TestJmain::helpItemHandsTheHelpFileOver() {
    Fixture f;
    jmain& w = f.open();
    controls(w).bhopen->trigger();
    // The path is the program directory with the file name added as it is, without a separator.
    // Comparing the whole list also shows that the file was handed over once.
    QCOMPARE(f.sv.helpShown, QStringList{f.sv.appdir() + u"za32daz.HLP"_s});
}

// The bar is written out as a flat list with two spaces for each level, a dash for a separator and
// a check mark for a checked item. One comparison then covers captions, order and nesting at once,
// and the fixture's gridset of 1 puts the mark on the first layout.
void TestJmain::menuBarHoldsEveryCaption() {
    Fixture f;
    jmain& w = f.open();
    QStringList captions;
    for (QAction* top : w.menuBar()->actions()) {
        captions.append(top->text());
        if (QMenu* menu = top->menu()) {
            for (QAction* item : menu->actions()) {
                // A separator has no useful text, so it is written as a dash to keep its place in
                // the order.
                captions.append(u"  "_s + (item->isSeparator() ? u"-"_s : item->text()));
                if (QMenu* sub = item->menu()) {
                    for (QAction* subitem : sub->actions())
                        captions.append(u"    "_s + subitem->text() + (subitem->isChecked() ? u" ✓"_s : u""_s));
                }
            }
        }
    }
    const QStringList expected = {
        u"ﾌｧｲﾙ(&F)"_s,
        u"  MODEMLOG設定"_s,
        u"  電話番号の設定"_s,
        u"  他の通信ソフトを使用の場合"_s,
        u"  -"_s,
        u"  終了(&E)"_s,
        u"設定(&S)"_s,
        u"  表示年月"_s,
        u"  プラン"_s,
        u"  課金開始日"_s,
        u"  表示"_s,
        u"    １列 ✓"_s,
        u"    ２列"_s,
        u"ﾍﾙﾌﾟ(&H)"_s,
        u"  ﾍﾙﾌﾟを開く"_s,
        u"  -"_s,
        u"  about"_s,
        u""_s,
        u"  戻る"_s,
    };
    QCOMPARE(captions, expected);
    // The table's popup is not in the bar.
    QVERIFY(!w.menuBar()->actions().contains(controls(w).popmenu->menuAction()));
    QCOMPARE(controls(w).popmenu->actions().size(), 4);
    QVERIFY(controls(w).damy3->isSeparator());
}

void TestJmain::exitButtonAndMenuItemClose_data() {
    QTest::addColumn<bool>("byButton");
    QTest::newRow("the exit button closes the window") << true;
    QTest::newRow("the exit item closes the window") << false;
}

// The button and the menu item have to end the same way. The Fixture still owns the window after
// it is closed, so asking whether it is visible is valid.
void TestJmain::exitButtonAndMenuItemClose() {
    QFETCH(bool, byButton);
    Fixture f;
    jmain& w = f.open();
    if (byButton)
        QTest::mouseClick(controls(w).Command1, Qt::LeftButton);
    else
        controls(w).bend->trigger();
    QVERIFY(!w.isVisible());
}

// The window's buttons are command buttons: Enter presses the focused one as
// Space does.
void TestJmain::keysPressTheFocusedButton_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<bool>("closed");
    QTest::newRow("Enter on グラフ opens the 3D graph") << u"Command2"_s << int(Qt::Key_Return) << u"gf3d"_s << false;
    QTest::newRow("keypad Enter on グラフ opens the 3D graph")
        << u"Command2"_s << int(Qt::Key_Enter) << u"gf3d"_s << false;
    QTest::newRow("Space on グラフ opens the 3D graph") << u"Command2"_s << int(Qt::Key_Space) << u"gf3d"_s << false;
    QTest::newRow("Enter on 終了 closes the window") << u"Command1"_s << int(Qt::Key_Return) << QString() << true;
    QTest::newRow("Space on 終了 closes the window") << u"Command1"_s << int(Qt::Key_Space) << QString() << true;
    QTest::newRow("Escape on 終了 leaves the window open")
        << u"Command1"_s << int(Qt::Key_Escape) << QString() << false;
}

void TestJmain::keysPressTheFocusedButton() {
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(QString, opened);
    QFETCH(bool, closed);
    Fixture f;
    jmain& w = f.open();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* focused = findControl<QPushButton>(w, button);
    // The focus is given as if by Tab, and it is checked, because the key is meant for the button
    // and not for the view that has the focus after opening.
    focused->setFocus(Qt::TabFocusReason);
    QVERIFY(focused->hasFocus());
    QString modal;
    // The timer comes before the key for the rows that open the graph, as that call returns only
    // after the modal window has closed. In the other rows the text stays empty, which is what
    // they expect.
    QTimer::singleShot(0, &w, [&modal] {
        if (QWidget* up = QApplication::activeModalWidget()) {
            modal = QString::fromLatin1(up->metaObject()->className());
            up->close();
        }
    });
    // The keypad's Enter arrives with the keypad modifier on a real keyboard, so it is sent that
    // way here.
    QTest::keyClick(focused, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(modal, opened);
    QCOMPARE(w.isVisible(), !closed);
}

// While a connection to the chosen number is open the caption shows it live
// after its own text, and the lists keep the finished connections; once it
// ends and the log holds it, the window refreshes by itself.
void TestJmain::theCaptionShowsTheRunningConnectionLive() {
    Fixture f;
    // The log's directory is made but the log itself is not, so at first there is nothing to read
    // from it.
    QVERIFY(QDir().mkpath(f.sv.file(u"driver"_s)));
    f.st.modempath = f.sv.file(u"driver/modem.log"_s);
    jmain& w = f.open();
    // The caption before the connection is kept, to be compared both while it runs and after it
    // ends.
    const QString caption = w.windowTitle();
    QTemporaryDir states;
    SteppedClock clock;
    // The window is given the test's clock and an empty directory to watch, so neither the
    // machine's real clock nor its real connections play a part.
    w.followLive(clock, states.path());

    ConnectionState c;
    c.interface = u"ppp0"_s;
    c.number = kTelno.trimmed();
    c.stamp = u"04-20-1997 20:00:00.00"_s;
    c.started = QDateTime(QDate(1997, 4, 20), QTime(20, 0));
    // The connection began 65 seconds before the clock's present value of 5000, which is what the
    // line shows as 1分05秒. The length comes from the boot clock and not from the wall clock time
    // in started.
    c.boottimeNs = (clock.seconds - 65) * 1000000000;
    c.bootId = clock.bootId();
    const QString state = states.filePath(u"ppp0.state"_s);
    // The appearance of this file is the whole signal that a connection is open; the window finds
    // it by itself.
    QVERIFY(writeBytes(state, stateText(c)));
    // The title bar of the window's width keeps the period: one word of the
    // connection follows it, the figures stand under the table.
    QTRY_COMPARE(w.windowTitle(), caption + u"　接続中"_s);
    const auto* line = findControl<QLabel>(w, u"LiveLine"_s);
    QVERIFY(line->isVisible());
    // The time left is two hours less the 65 seconds: 7200 - 65 = 7135 seconds, or 1 hour 58
    // minutes 55 seconds.
    QCOMPARE(line->text(), u"接続中 1分05秒\n残り 1時間58分55秒　$12.00"_s);
    QVERIFY(line->geometry().top() > controls(w).Grid1->geometry().bottom());
    QVERIFY(line->geometry().right() < controls(w).Command2->geometry().left());
    // A screen reader hears the start once, not each second's figures.
    const auto* announcer = findControl<Announcer>(w, u"Announcer"_s);
    QCOMPARE(announcer->said(), u"接続中 1分05秒　残り 1時間58分55秒　$12.00"_s);
    QCOMPARE(announcer->sayings(), 1);
    // Two seconds more make 67, shown as 1分07秒. The line follows, while the caption and the number
    // of announcements stay as they were.
    clock.seconds += 2;
    QTRY_VERIFY(line->text().startsWith(u"接続中 1分07秒"_s));
    QCOMPARE(w.windowTitle(), caption + u"　接続中"_s);
    QCOMPARE(announcer->sayings(), 1);
    // With almost two hours left no warning is due, so nothing has been noted yet.
    QCOMPARE(readSetting(f.sv.store, kWarnedSetting), QString());
    // Thirty minutes left: the window's warning is due, noted once for the
    // period, and heard.
    clock.seconds += 90 * 60 - 67;
    QTRY_VERIFY(line->text().startsWith(u"接続中 1時間30分00秒"_s));
    // The note begins with the first day of the period. It is kept in the settings, so it can
    // still be found after the window is gone.
    QCOMPARE(readSetting(f.sv.store, kWarnedSetting), u"1997-04-01 1"_s);
    QCOMPARE(announcer->sayings(), 2);
    QVERIFY2(announcer->said().startsWith(u"Dozu32: 残り時間 30分00秒"_s), qPrintable(announcer->said()));
    // The clock is put back to 67 seconds, the length of the connection that the log will show
    // below.
    clock.seconds -= 90 * 60 - 67;
    // The running connection is not in the total yet; only the log can put it there.
    QCOMPARE(controls(w).List1->item(0)->text(), u"合計時間   0秒"_s);

    // The hooks' down: the state file goes, the whole connection is in the log.
    QVERIFY(QFile::remove(state));
    // The log gives the same connection from 20:00:00 to 20:01:07, which is the 67 seconds now
    // expected as the total.
    QVERIFY(writeTextLines(f.st.modempath, {dialLine(u"04-20-1997 20:00:00"_s, u"DT0335551234<cr>"_s),
                                            connectLine(u"04-20-1997 20:00:00"_s), cutLine(u"04-20-1997 20:01:07"_s)}));
    QTRY_COMPARE_WITH_TIMEOUT(controls(w).List1->item(0)->text(), u"合計時間   1分07秒"_s, 10000);
    // With the connection over, the caption is its old self again and the live line is hidden, so
    // no figure of the ended connection stays on screen.
    QCOMPARE(w.windowTitle(), caption);
    QVERIFY(!line->isVisible());
    // Three announcements in all: the start, the warning and the end.
    QCOMPARE(announcer->sayings(), 3);
    QVERIFY2(announcer->said().startsWith(u"接続終了 "_s), qPrintable(announcer->said()));
}

// The macro supplies main() with a QApplication, and the moc file has to follow because TestJmain
// is declared in this source file.
QTEST_MAIN(TestJmain)
#include "test_jmain.moc"
