#pragma once
// The main window. On its left the day table or the simple bar graph, on its
// right the two summary lists and the buttons; its menus open the dialogs.
// Its activation steps (caption, then the refresh cycle) run when it is first
// shown and each time a modal window it opened returns.

#include "app/liveconnection.h"
#include "app/startup.h"
#include "core/services.h"
#include "core/state.h"
#include "ui/main/mainsize.h"

#include <QMainWindow>
#include <QTimer>
#include <memory>

class DayGrid;
class LiveStrip;
class TwipsCanvas;
class QAction;
class QDialog;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;

class jmain : public QMainWindow {
    Q_OBJECT
public:
    // The dialogs that the menus open, each created anew at every opening.
    enum class Dialog { modemset, telnosel, other, ymset, plan, kstart, about };

    jmain(State& st, Services& sv, QWidget* parent = nullptr);
    ~jmain() override;

    // Shows a window it opened modally, then runs the activation steps.
    void showModal(QDialog* window);

    // The activation steps: caption, then the refresh cycle, then the views.
    void activate();

    int activations() const { return activations_; }

    // Where the running connection is looked for, and the clock it is timed
    // by: the hooks' state folder and the system's clocks unless a test says
    // otherwise.
    void followLive(const LiveClock& clock, const QString& stateFolder);

    // The start's wait for the files another copy keeps goes on here: the
    // window says the figures are not read yet and reads them as soon as
    // the lock is free, without telling the user a second time.
    void continueLockWait(const LockWait& startWait);
    bool waitingForFiles() const { return lockWait_.waiting(); }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The client area, below the menu bar; the controls are placed on it.
    QWidget* client = nullptr;

    DayGrid* Grid1 = nullptr;
    TwipsCanvas* Picture1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label1 = nullptr;
    QListWidget* List1 = nullptr;
    QLabel* Label2 = nullptr;
    QListWidget* List2 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command1 = nullptr;
    QFrame* Line1 = nullptr;
    // Under the table: the running connection, or the notice that the
    // files wait.
    LiveStrip* strip_ = nullptr;

    QMenu* bfile = nullptr;
    QAction* bmodem = nullptr;
    QAction* btelno = nullptr;
    QAction* bother = nullptr;
    QAction* bdamy1 = nullptr;
    QAction* bend = nullptr;
    QMenu* bset = nullptr;
    QAction* bymset = nullptr;
    QAction* bkplan = nullptr;
    QAction* bkstart = nullptr;
    QMenu* bhyo = nullptr;
    QAction* bone = nullptr;
    QAction* btwo = nullptr;
    QMenu* bhelp = nullptr;
    QAction* bhopen = nullptr;
    QAction* damy2 = nullptr;
    QAction* babout = nullptr;

    QMenu* popmenu = nullptr;
    QAction* popgf = nullptr;
    QAction* pop3dgf = nullptr;
    QAction* damy3 = nullptr;
    QAction* popymcg = nullptr;
    QMenu* popmenu2 = nullptr;
    QAction* popret = nullptr;

    std::unique_ptr<QDialog> makeDialog(Dialog which);

    void buildControls();
    void buildMenus();
    QAction* addDialogItem(QMenu* menu, const QString& caption, Dialog which);
    void loadsteps();
    void showViews();
    QList<QWidget*> tableParts() const;
    QPoint currentCellPoint() const;

    void chooseLayout(qint16 layout);
    void swapViews(QWidget* shown, QWidget* hidden);
    void showGraph();
    void showTable();
    void openHelp();
    void openGraph3d();
    void openDialog(Dialog which);

    // A change the file steps should read: refreshed as an activation does,
    // at most once a second, never under a modal window (its return
    // activates anyway).
    void refreshSoon();

    void nameControlsForReader();
    // The notice under the table, shown while the files wait.
    void showFileWait();

    State& st_;
    Services& sv_;
    LiveClock systemClock_;
    QTimer refreshTimer_;
    bool shownOnce_ = false;
    std::unique_ptr<MainSize> size_;
    int activations_ = 0;
    bool activating_ = false;
    // The window never blocks long on the lock: a short first try, then a
    // try every half second while another copy keeps it.
    LockWait lockWait_{std::chrono::milliseconds(300)};
    QTimer retryTimer_;
};
