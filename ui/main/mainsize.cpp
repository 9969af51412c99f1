#include "ui/main/mainsize.h"

#include "ui/twips.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QScreen>
#include <algorithm>

QSize innerSize(int outerWidthTwips, int outerHeightTwips, const QMargins& frame) {
    return {std::max(px(outerWidthTwips) - frame.left() - frame.right(), 0),
            std::max(px(outerHeightTwips) - frame.top() - frame.bottom(), 0)};
}

int outerHeight(int innerHeight, const QMargins& frame) {
    return twips(innerHeight + frame.top() + frame.bottom());
}

MainSize::MainSize(QMainWindow& window, QWidget& client, QWidget& table, SettingsStore& settings)
    : window_(window), client_(client), table_(table), settings_(settings) {
    saveTimer_.setSingleShot(true);
    saveTimer_.setInterval(0);
    QObject::connect(&saveTimer_, &QTimer::timeout, &saveTimer_, [this] { saveHeight(); });
}

void MainSize::load() {
    window_.resize(innerSize(kMainWidth, kMainMinHeight, frame_));
    centreOnScreen(&window_);

    // A height that is no number, or no 16-bit one, is taken as the least,
    // and so is one below it; that is the height kept from now on.
    const int saved = std::max<int>(readNumberSetting(settings_, kHeightSetting), kMainMinHeight);
    writeNumberSetting(settings_, kHeightSetting, saved);
    // A saved height does not make the window taller than the screen. That
    // cut is not saved: the user's taller window comes back on a larger screen.
    int height = saved;
    if (const QScreen* screen = window_.screen() ? window_.screen() : QGuiApplication::primaryScreen()) {
        const int available = twips(screen->availableGeometry().height());
        if (available >= kMainMinHeight)
            height = std::min(height, available);
    }
    outer_ = height;
    limitSize();
    window_.resize(innerSize(kMainWidth, outer_, frame_));
    // The size change runs the resize steps; before the first show Qt keeps
    // the resize event until the window is shown, so they run here as well.
    resizesteps();
}

void MainSize::shown() {
    followFrame();
}

void MainSize::moved() {
    followFrame();
}

void MainSize::resized() {
    followFrame();
    resizesteps();
}

// The client area starts under the menu bar. Before the first show the layout
// has not placed it yet, so the menu bar's height is asked the way the layout
// asks it.
int MainSize::menuBarHeight() const {
    if (window_.isVisible())
        return client_.y();
    const QMenuBar* bar = window_.menuBar();
    if (bar->isNativeMenuBar())
        return 0;
    const int h = bar->heightForWidth(window_.width());
    return h > 0 ? h : bar->sizeHint().height();
}

// The window manager's title bar and borders around the window; none before
// it has framed the window, or without a window manager.
QMargins MainSize::frameExtents() const {
    if (!window_.isVisible())
        return {};
    const QRect outer = window_.frameGeometry();
    const QRect inner = window_.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

bool MainSize::sizeFixedBySystem() const {
    return window_.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
}

// The window system keeps the window inside these bounds on every drag; the
// resize steps still check, since a window system may not.
void MainSize::limitSize() {
    const QSize least = innerSize(kMainWidth, kMainMinHeight, frame_);
    window_.setFixedWidth(least.width());
    window_.setMinimumHeight(least.height());
}

// The window manager frames the window after it is shown. The outer size stays
// what it was: the window's own size gives way to the frame, and the window is
// centred again by its outer size. Only this first frame counts: a window
// manager takes the borders off a maximised window and puts them back after,
// and following that would make the restored window the maximised one's size.
void MainSize::followFrame() {
    if (!frame_.isNull())
        return;
    const QMargins frame = frameExtents();
    if (frame.isNull())
        return;
    frame_ = frame;
    limitSize();
    if (sizeFixedBySystem())
        return;
    window_.resize(innerSize(kMainWidth, outer_, frame_));
    centreOnScreen(&window_);
}

// The outer size is the window as the user sees it: the window manager's title
// bar and borders, the menu bar and the client area.
void MainSize::resizesteps() {
    // The sizes asked for below come back as resize events of their own,
    // sometimes from inside resize(); the run that asked finishes the work.
    if (resizing_)
        return;
    const QScopedValueRollback<bool> guard(resizing_, true);

    // A minimised, maximised or full-screen window has the size the window
    // system gives it: the steps stop at the first change it would refuse,
    // and the height is then not saved.
    const bool fixedBySystem = sizeFixedBySystem();
    if (window_.windowState() & Qt::WindowMinimized)
        return;

    const QSize least = innerSize(kMainWidth, kMainMinHeight, frame_);
    if (window_.height() < least.height()) {
        if (fixedBySystem)
            return;
        window_.resize(window_.width(), least.height());
    }

    const int clientHeight = window_.height() - menuBarHeight();
    const int tableHeight = clientHeight - px(kGridTop) - px(kGridBottomGap);
    table_.resize(table_.width(), std::max(tableHeight, 0));

    if (window_.width() != least.width()) {
        if (fixedBySystem)
            return;
        window_.resize(least.width(), window_.height());
    }

    // Only a height the user gives the window is saved. The one it keeps
    // from the program (the saved height, cut to the screen when that is
    // lower) is not: the user's taller window comes back on a larger screen.
    // Nor is the size it had for a moment before the frame came.
    if (window_.height() == innerSize(kMainWidth, outer_, frame_).height()) {
        saveTimer_.stop();
        return;
    }

    // A window manager tells the new size of a maximised window before it
    // tells that the window is maximised: the height is saved once the events
    // of this change are through, if the window is then still in its normal state.
    saveTimer_.start();
}

void MainSize::saveHeight() {
    // Maximised in the same breath as the last size change: that size is the
    // window system's, not the user's. This is the one place that decides.
    if (sizeFixedBySystem())
        return;
    outer_ = outerHeight(window_.height(), frame_);
    writeNumberSetting(settings_, kHeightSetting, outer_);
}
