#pragma once
// What a screen reader and a keyboard user need beyond what the windows'
// tables give: names and descriptions for controls whose text does not say
// what they are, focus marks that can be seen, and parts of a picture that
// are read as one.

#include <QColor>
#include <QString>
#include <QTimer>
#include <QWidget>

class QObject;
class QPalette;

// The contrast of two colours as WCAG reckons it, from 1 (the same) to 21.
double contrastRatio(const QColor& a, const QColor& b);

// The colour of a focus mark drawn on `palette`'s grounds: its highlight,
// darkened until it stands out 3:1 against the base, the window and the
// button colours, and against `alsoAround` when one is given.
QColor focusMarkColour(const QPalette& palette, const QColor& alsoAround = QColor());

// The program's style (the platform's own, with focus marks that stand out
// and the menu bar reached by Alt alone) and the accessible interfaces of the
// graphs and of parts read with their neighbour. Call once, after the
// application object is made and before the first window.
void installAccessibility();

// The name a screen reader says for a control, and the longer text it reads
// after it.
void nameForReader(QWidget* control, const QString& name, const QString& description = QString());

// A list whose rows are no taller than their text: its current row's mark
// has a top and a bottom of one pixel at the row's edge, so that it covers
// no letter.
void markRowsThinly(QWidget* list);

// The control is drawn but not read: its text is already part of another
// control's name.
void readWithNeighbour(QWidget* control);

// Tells a screen reader that the control's name or description has changed.
void announceNameChange(QObject* control);
void announceDescriptionChange(QObject* control);

// Where a window tells a screen reader news that no focus move carries (a
// connection begun, a warning, a wait): a notification, read out at once
// wherever the focus is. It takes no room and draws nothing.
class Announcer final : public QWidget {
public:
    explicit Announcer(QWidget* parent);
    // Read out once, now.
    void say(const QString& text);
    // What was said last, and how many times anything was said.
    QString said() const { return accessibleName(); }
    int sayings() const { return sayings_; }

private:
    int sayings_ = 0;
    QTimer rest_;
};
