#pragma once
// The main window's size. The outer size is what the user sees and what the
// settings keep: the window with the window manager's title bar and borders.
// The window's own size (menu bar and client area) is the outer size less
// that frame, whose extents are known only once the window manager has framed
// the window; until then the frame counts as none.
//
// MainSize keeps the window at its one width and at least its least height,
// keeps the day table's bottom a fixed gap above the client area's, and saves
// the height the user gives the window.

#include "core/settings.h"

#include <QMargins>
#include <QSize>
#include <QTimer>

class QMainWindow;
class QWidget;

// The window's one outer width in twips, frame included; its least height is
// kMainMinHeight, beside the setting that keeps the height.
inline constexpr int kMainWidth = 5910;
// The day table's top in the client area, and how far above the client
// area's bottom it ends.
inline constexpr int kGridTop = 60;
inline constexpr int kGridBottomGap = 700;

// The window's own size, in pixels, for an outer size in twips.
QSize innerSize(int outerWidthTwips, int outerHeightTwips, const QMargins& frame);

// The outer height, in twips, of a window whose own height is `innerHeight` pixels.
int outerHeight(int innerHeight, const QMargins& frame);

class MainSize {
public:
    // `client` is the area under the menu bar, `table` the day table on it;
    // `settings` keeps the height.
    MainSize(QMainWindow& window, QWidget& client, QWidget& table, SettingsStore& settings);

    // The load's size: the design size centred on the screen, then the saved
    // height, cut to the screen when taller.
    void load();

    // The window's events, handed on by it once it has handled them.
    void shown();
    void moved();
    void resized();

private:
    QMargins frameExtents() const;
    int menuBarHeight() const;
    bool sizeFixedBySystem() const;
    void limitSize();
    void followFrame();
    void resizesteps();
    void saveHeight();

    QMainWindow& window_;
    QWidget& client_;
    QWidget& table_;
    SettingsStore& settings_;
    bool resizing_ = false;
    // The frame the window's own size is reckoned with, and the outer height
    // (twips) the window keeps when the frame changes.
    QMargins frame_;
    int outer_ = kMainMinHeight;
    QTimer saveTimer_;
};
