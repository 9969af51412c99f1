#pragma once
// What every dialog window has in common: a fixed client size in twips, a title
// bar with only the close box, the program's icon, and centring on load.

#include <QColor>
#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// Title, client size (twips), flags and icon; then centres the window by the
// size it will have on screen. Call once the size is final, from the constructor.
void setupDialog(QWidget* window, const QString& title, int widthTwips, int heightTwips);

// The single sunken edge of a bordered label.
void setBorder(QLabel* label);

// Text and background colours of a label; the background is painted.
void setColours(QLabel* label, const QColor& text, const QColor& background);

// A button face painted in the given colour.
void setButtonColour(QPushButton* button, const QColor& face);

// A label that shows data (a path, a number field): never read as markup.
QLabel* plainLabel(QWidget* parent, const QString& text = QString());
