#include "ui/main/jmain.h"

#include "app/caption.h"
#include "app/livewatch.h"
#include "app/startup.h"
#include "billing/daytable.h"
#include "billing/graphs.h"
#include "billing/period.h"
#include "core/programfiles.h"
#include "core/version.h"
#include "ui/access.h"
#include "ui/controls.h"
#include "ui/dialogs/about.h"
#include "ui/dialogs/dialogframe.h"
#include "ui/dialogs/kstart.h"
#include "ui/dialogs/modemset.h"
#include "ui/dialogs/other.h"
#include "ui/dialogs/plan.h"
#include "ui/dialogs/telnosel.h"
#include "ui/dialogs/ymset.h"
#include "ui/fonts.h"
#include "ui/main/daygrid.h"
#include "ui/main/gf3d.h"
#include "ui/main/graphtexts.h"
#include "ui/main/livestrip.h"
#include "ui/main/mainparts.h"
#include "ui/main/twipscanvas.h"
#include "ui/twips.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

// The Menu key (the platform turns it into a context menu event of the
// keyboard) or Shift+F10, the keyboard's ways to ask for a popup.
bool isKeyboardPopup(QEvent* event) {
    if (event->type() == QEvent::ContextMenu)
        return static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard;
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        return key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier;
    }
    return false;
}

bool isRightPress(QEvent* event) {
    return event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
}

QPoint pointer(QEvent* event) {
    return static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
}

} // namespace

jmain::jmain(State& st, Services& sv, QWidget* parent) : QMainWindow(parent), st_(st), sv_(sv) {
    setWindowTitle(QString::fromUtf16(kProgramTitle));
    setAttribute(Qt::WA_DeleteOnClose, false);
    buildControls();
    useCommandButtons(this);
    buildMenus();
    nameControls({{Grid1, u"Grid1"},       {Picture1, u"Picture1"}, {Label3, u"Label3"},   {Label4, u"Label4"},
                  {Label1, u"Label1"},     {List1, u"List1"},       {Label2, u"Label2"},   {List2, u"List2"},
                  {Command2, u"Command2"}, {Command1, u"Command1"}, {Line1, u"Line1"},     {bfile, u"bfile"},
                  {bmodem, u"bmodem"},     {btelno, u"btelno"},     {bother, u"bother"},   {bdamy1, u"bdamy1"},
                  {bend, u"bend"},         {bset, u"bset"},         {bymset, u"bymset"},   {bkplan, u"bkplan"},
                  {bkstart, u"bkstart"},   {bhyo, u"bhyo"},         {bone, u"bone"},       {btwo, u"btwo"},
                  {bhelp, u"bhelp"},       {bhopen, u"bhopen"},     {damy2, u"damy2"},     {babout, u"babout"},
                  {popmenu, u"popmenu"},   {popgf, u"popgf"},       {pop3dgf, u"pop3dgf"}, {damy3, u"damy3"},
                  {popymcg, u"popymcg"},   {popmenu2, u"popmenu2"}, {popret, u"popret"}});
    size_ = std::make_unique<MainSize>(*this, *client, *Grid1, sv_.settings());
    refreshTimer_.setSingleShot(true);
    refreshTimer_.setInterval(1000);
    connect(&refreshTimer_, &QTimer::timeout, this, [this] {
        if (activating_ || QApplication::activeModalWidget())
            return;
        st_.refresh = true;
        activate();
    });
    followLive(systemClock_, LiveWatch::configuredStateFolder());
    retryTimer_.setInterval(500);
    connect(&retryTimer_, &QTimer::timeout, this, [this] {
        // Under a modal window the try waits: its return activates anyway.
        if (activating_ || QApplication::activeModalWidget())
            return;
        activate();
    });
    // F10 reaches the menu bar as Alt alone does, as on the desktops the
    // program comes from.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, [this] { openMenuBarAt(menuBar(), bfile); });
    nameControlsForReader();
    loadsteps();
}

void jmain::nameControlsForReader() {
    nameForReader(Grid1, u"日ごとの接続時間"_s);
    nameForReader(Picture1, u"簡易グラフ"_s);
    // Each list is named by the heading over it.
    nameForReader(List1, Label1->text());
    nameForReader(List2, Label2->text());
}

void jmain::buildControls() {
    client = new QWidget(this);
    client->setFont(designFont(kPGothic, 9));
    setCentralWidget(client);

    Grid1 = new DayGrid(client);
    place(Grid1, 60, kGridTop, 3192, 2352);
    // The popup belongs to the whole table: its cells, its header row and its
    // scroll bar, whose own menu of scroll commands would be the only English
    // text of the window.
    for (QWidget* part : tableParts())
        part->installEventFilter(this);
    // The keys that open the popup come to the table itself.
    Grid1->installEventFilter(this);

    Picture1 = new TwipsCanvas([this] { return barGraph(st_.daytotal); }, client);
    place(Picture1, 60, 60, 3195, 2355);
    Picture1->setAutoFillBackground(true);
    QPalette white = Picture1->palette();
    white.setColor(QPalette::Window, Qt::white);
    Picture1->setPalette(white);
    Picture1->installEventFilter(this);
    // It stands in for the table, also in the Tab order, so its popup can be
    // opened from the keyboard.
    Picture1->setFocusPolicy(Qt::StrongFocus);
    Picture1->hide();

    Label3 = dayMark(u"10"_s, kGothic, Picture1);
    place(Label3, 900, 2040, 192, 192);
    Label4 = dayMark(u"20"_s, kPGothic, Picture1);
    place(Label4, 1800, 2040, 192, 252);

    Label1 = new Heading(u"時間情報"_s, client);
    place(Label1, 3300, 60, 2472, 312);

    List1 = summaryList(client);
    place(List1, 3300, 420, 2475, 780);

    Label2 = new Heading(u"料金情報"_s, client);
    place(Label2, 3300, 1260, 2472, 312);

    List2 = summaryList(client);
    place(List2, 3300, 1620, 2475, 780);

    strip_ = new LiveStrip(st_, sv_, this, client);
    connect(strip_, &LiveStrip::logChanged, this, &jmain::refreshSoon);

    Command2 = new QPushButton(u"グラフ"_s, client);
    place(Command2, 4680, 2520, 1092, 312);
    connect(Command2, &QPushButton::clicked, this, &jmain::openGraph3d);

    Command1 = new QPushButton(u"終了"_s, client);
    place(Command1, 4680, 2820, 1092, 312);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);

    // A rule along the top of the client area, from 60 to 5820.
    Line1 = new QFrame(client);
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Plain);
    Line1->setLineWidth(1);
    Line1->setGeometry(px(60), 0, px(5820) - px(60), 1);

    // Tab goes down the left and then the right side; the view that is hidden
    // is passed over.
    setTabOrder(Grid1, Picture1);
    setTabOrder(Picture1, List1);
    setTabOrder(List1, List2);
    setTabOrder(List2, Command2);
    setTabOrder(Command2, Command1);
}

QAction* jmain::addDialogItem(QMenu* menu, const QString& caption, Dialog which) {
    QAction* item = menu->addAction(caption);
    connect(item, &QAction::triggered, this, [this, which] { openDialog(which); });
    return item;
}

void jmain::buildMenus() {
    QMenuBar* bar = menuBar();
    // The menu titles in the window's own Japanese face: in the desktop's
    // default face their kana and kanji would come from a fallback font, one
    // more font and a search through all fallbacks before the first paint.
    // The menus themselves follow, so a menu reads like its title.
    bar->setFont(client->font());

    bfile = bar->addMenu(u"ﾌｧｲﾙ(&F)"_s);
    bmodem = addDialogItem(bfile, u"MODEMLOG設定"_s, Dialog::modemset);
    btelno = addDialogItem(bfile, u"電話番号の設定"_s, Dialog::telnosel);
    bother = addDialogItem(bfile, u"他の通信ソフトを使用の場合"_s, Dialog::other);
    bdamy1 = bfile->addSeparator();
    bend = bfile->addAction(u"終了(&E)"_s);
    connect(bend, &QAction::triggered, this, &QWidget::close);

    bset = bar->addMenu(u"設定(&S)"_s);
    bymset = addDialogItem(bset, u"表示年月"_s, Dialog::ymset);
    bkplan = addDialogItem(bset, u"プラン"_s, Dialog::plan);
    bkstart = addDialogItem(bset, u"課金開始日"_s, Dialog::kstart);
    bhyo = bset->addMenu(u"表示"_s);
    bone = bhyo->addAction(u"１列"_s);
    btwo = bhyo->addAction(u"２列"_s);
    // Check marks rather than an exclusive group's radio dots; the items keep
    // each other exclusive in chooseLayout.
    bone->setCheckable(true);
    btwo->setCheckable(true);
    connect(bone, &QAction::triggered, this, [this] { chooseLayout(1); });
    connect(btwo, &QAction::triggered, this, [this] { chooseLayout(2); });

    bhelp = bar->addMenu(u"ﾍﾙﾌﾟ(&H)"_s);
    bhopen = bhelp->addAction(u"ﾍﾙﾌﾟを開く"_s);
    connect(bhopen, &QAction::triggered, this, &jmain::openHelp);
    damy2 = bhelp->addSeparator();
    babout = addDialogItem(bhelp, u"about"_s, Dialog::about);

    // The popup of the table; it has no place in the menu bar.
    popmenu = new QMenu(this);
    popgf = popmenu->addAction(u"簡易グラフ"_s);
    connect(popgf, &QAction::triggered, this, &jmain::showGraph);
    pop3dgf = popmenu->addAction(u"３Ｄグラフ"_s);
    connect(pop3dgf, &QAction::triggered, this, &jmain::openGraph3d);
    damy3 = popmenu->addSeparator();
    popymcg = addDialogItem(popmenu, u"表示年月"_s, Dialog::ymset);

    // The popup of the graph is also the fourth, empty entry of the bar, so
    // the way back to the table can be found without the mouse's right button.
    popmenu2 = addUncaptionedMenu(bar, u"グラフのﾒﾆｭｰ"_s);
    popret = popmenu2->addAction(u"戻る"_s);
    connect(popret, &QAction::triggered, this, &jmain::showTable);

    for (QMenu* menu : findChildren<QMenu*>())
        menu->setFont(client->font());
}

// Every dialog is created anew at each opening.
std::unique_ptr<QDialog> jmain::makeDialog(Dialog which) {
    switch (which) {
    case Dialog::modemset:
        return std::make_unique<modemset>(st_, sv_, this);
    case Dialog::telnosel:
        return std::make_unique<telnosel>(st_, sv_, this);
    case Dialog::other:
        return std::make_unique<other>(st_, sv_, this);
    case Dialog::ymset:
        return std::make_unique<ymset>(st_, sv_, this);
    case Dialog::plan:
        return std::make_unique<plan>(st_, sv_, this);
    case Dialog::kstart:
        return std::make_unique<kstart>(st_, sv_, this);
    case Dialog::about:
        return std::make_unique<about>(st_, this);
    }
    return nullptr;
}

void jmain::openDialog(Dialog which) {
    const std::unique_ptr<QDialog> window = makeDialog(which);
    if (window)
        showModal(window.get());
}

void jmain::loadsteps() {
    size_->load();
    todayperiod(st_, sv_.today());
    (st_.gridset == 1 ? bone : btwo)->setChecked(true);
}

void jmain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    size_->resized();
    // The table grows with a taller window; the strip stays under it.
    strip_->placeUnder(Grid1->geometry().bottom());
}

void jmain::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    size_->moved();
}

void jmain::showModal(QDialog* window) {
    window->exec();
    activate();
}

void jmain::activate() {
    // The window keeps painting while another copy holds the files; what it
    // handles meanwhile never starts a second activation inside this one.
    if (activating_)
        return;
    const QScopedValueRollback<bool> activating(activating_, true);
    setWindowTitle(mainCaption(st_));
    refreshcycle(
        st_, sv_, [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }, &lockWait_);
    showViews();
    showFileWait();
    ++activations_;
    // The log or the numbers may have changed with a dialog: looked at anew.
    strip_->start();
    strip_->showLive();
}

jmain::~jmain() = default;

void jmain::followLive(const LiveClock& clock, const QString& stateFolder) {
    strip_->follow(clock, stateFolder, activations_ > 0);
}

void jmain::continueLockWait(const LockWait& startWait) {
    lockWait_.carryOn(startWait);
}

void jmain::showFileWait() {
    const bool waiting = lockWait_.waiting();
    strip_->showWaiting(waiting);
    if (waiting == retryTimer_.isActive())
        return;
    if (waiting)
        retryTimer_.start();
    else
        retryTimer_.stop();
}

void jmain::refreshSoon() {
    if (!refreshTimer_.isActive())
        refreshTimer_.start();
}

void jmain::showViews() {
    showLines(List1, st_.List1);
    showLines(List2, st_.List2);
    const QString figures = barGraphDescription(st_.daytotal);
    if (Picture1->accessibleDescription() != figures)
        Picture1->setAccessibleDescription(figures);
    // The table is rebuilt even while the graph hides it, so that coming back
    // to it shows the new totals; the graph follows them at once.
    Grid1->showLayout(st_.grid);
    Picture1->update();
}

void jmain::chooseLayout(qint16 layout) {
    // A click on the item already checked would take its mark off.
    bone->setChecked(layout == 1);
    btwo->setChecked(layout != 1);
    st_.gridset = layout;
    writeNumberSetting(sv_.settings(), kGridsetSetting, layout);
    st_.grid = dayGridLayout(layout, st_.start, st_.daytotal);
    Grid1->showLayout(st_.grid);
}

// The view that comes up takes the focus from the one that goes: hidden first,
// the focus would move on to List1, which then shows a focus frame on its
// first line.
void jmain::swapViews(QWidget* shown, QWidget* hidden) {
    const bool hadFocus = hidden->hasFocus();
    shown->show();
    if (hadFocus)
        shown->setFocus(Qt::OtherFocusReason);
    hidden->hide();
}

void jmain::showGraph() {
    swapViews(Picture1, Grid1);
}

void jmain::showTable() {
    swapViews(Grid1, Picture1);
}

void jmain::openHelp() {
    sv_.showHelp(helpFile(sv_));
}

void jmain::openGraph3d() {
    gf3d window(st_, this);
    showModal(&window);
}

QList<QWidget*> jmain::tableParts() const {
    return {Grid1->viewport(), Grid1->horizontalHeader()->viewport(), Grid1->verticalScrollBar()};
}

// Where a popup asked for from the keyboard opens on the table: on its
// current cell, brought into view first, or its first cell without one.
QPoint jmain::currentCellPoint() const {
    QModelIndex cell = Grid1->currentIndex();
    if (!cell.isValid())
        cell = Grid1->model()->index(0, 0);
    if (!cell.isValid())
        return Grid1->viewport()->mapToGlobal(QPoint(0, 0));
    Grid1->scrollTo(cell);
    return Grid1->viewport()->mapToGlobal(Grid1->visualRect(cell).center());
}

bool jmain::eventFilter(QObject* watched, QEvent* event) {
    if (isKeyboardPopup(event)) {
        if (watched == Grid1) {
            popupFromKeyboard(popmenu, currentCellPoint());
            return true;
        }
        if (watched == Picture1) {
            popupFromKeyboard(popmenu2, Picture1->mapToGlobal(QPoint(0, 0)));
            return true;
        }
    }
    const bool onTable = watched->isWidgetType() && tableParts().contains(static_cast<QWidget*>(watched));
    if (onTable && event->type() == QEvent::ContextMenu)
        return true;
    if (isRightPress(event)) {
        if (onTable) {
            popmenu->popup(pointer(event));
            return true;
        }
        if (watched == Picture1) {
            popmenu2->popup(pointer(event));
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void jmain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    size_->shown();
    if (!shownOnce_) {
        shownOnce_ = true;
        // Run after the window is on screen, like the first activation.
        QTimer::singleShot(0, this, &jmain::activate);
    }
}
