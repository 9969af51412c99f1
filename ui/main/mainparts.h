#pragma once
// The main window's parts that keep no state of the window: its headings,
// the graph's day marks, the summary lists and how their lines are shown.

#include <QLabel>
#include <QString>
#include <QStringList>

class QListWidget;
class QMenu;
class QMenuBar;
class QPoint;

// The main window's headings: cyan on grey, in a plain black edge in place
// of the dialogs' sunken one, one pixel wide, with the text inside it. Painted
// here rather than by a style sheet, whose style costs the window's first
// paint more than the headings themselves.
class Heading : public QLabel {
public:
    Heading(const QString& text, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int kEdge = 1;
};

// A day mark of the simple graph ("10", "20") in the given face.
QLabel* dayMark(const QString& text, const char16_t* family, QWidget* parent);

// A summary list: its four lines show without scrolling; reached by the
// keyboard, a screen reader hears its current line, not only the list.
QListWidget* summaryList(QWidget* parent);

// A summary list's lines, changed only where they differ; its rule is drawn
// but neither taken by the keyboard nor read as figures.
void showLines(QListWidget* list, const QStringList& lines);

// A menu asked for from the keyboard (Shift+F10, the Menu key, F10) opens
// with its first item highlighted, so a screen reader says where the user is
// at once, not only after Down.
void popupFromKeyboard(QMenu* menu, const QPoint& at);
void openMenuBarAt(QMenuBar* bar, QMenu* menu);

// A menu bar entry that shows no caption, which a screen reader still reads
// by `readerName`.
QMenu* addUncaptionedMenu(QMenuBar* bar, const QString& readerName);
