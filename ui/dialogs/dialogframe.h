#pragma once
// What every dialog window has in common: a fixed client size in twips, a title
// bar with only the close box, the program's icon, and centring on load.

#include <QColor>
#include <QString>
#include <Qt>

class QLabel;
class QPushButton;
class QWidget;

// A title bar with the close box alone: the dialogs and the 3D graph. Their
// size is fixed by setFixedSize, which tells the window manager the least and
// the largest size are the same.
inline constexpr Qt::WindowFlags kDialogWindowFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// The colours of a heading over a window's controls: its text, or the
// window's own text colour when none is given, on its ground.
struct HeadingColours {
    QColor text;
    QColor ground;
};
inline constexpr HeadingColours kOnCyanHeading{QColor(), QColor(0, 255, 255)};
inline constexpr HeadingColours kBlueOnCyanHeading{QColor(0, 0, 255), QColor(0, 255, 255)};
inline constexpr HeadingColours kCyanOnGreyHeading{QColor(0, 255, 255), QColor(64, 64, 64)};

// Title, client size (twips), flags and icon, the buttons as command buttons;
// then centres the window by the size it will have on screen. Call once the
// size is final and the buttons are made, from the constructor.
void setupDialog(QWidget* window, const QString& title, int widthTwips, int heightTwips);

// The window's push buttons act as command buttons: Enter presses the focused
// one, and the window's default button only while the focus is on a control
// that is no button and has no Enter of its own (a text box, an option).
// Call once the buttons are made.
void useCommandButtons(QWidget* window);

// The single sunken edge of a bordered label.
void setBorder(QLabel* label);

// Text and background colours of a label; the background is painted.
void setColours(QLabel* label, const QColor& text, const QColor& background);

// A dialog's heading: its colours, the ground painted, inside the single
// sunken edge.
void setHeading(QLabel* label, const HeadingColours& colours, Qt::Alignment alignment);

// A label whose text wraps: when its lines would need more height than its
// box has (the font's line height rounds up on some screens and scales), its
// font is made smaller in quarter points until they fit, so no line is cut.
// Call once its size, font and text are set.
void fitWrappedText(QLabel* label);

// A button face painted in the given colour.
void setButtonColour(QPushButton* button, const QColor& face);

// A label that shows data (a path, a number field): never read as markup.
QLabel* plainLabel(QWidget* parent, const QString& text = QString());
