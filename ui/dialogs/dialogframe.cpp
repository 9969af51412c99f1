#include "ui/dialogs/dialogframe.h"

#include "ui/access.h"
#include "ui/dialogs/icon.h"
#include "ui/fonts.h"
#include "ui/twips.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

void setupDialog(QWidget* window, const QString& title, int widthTwips, int heightTwips) {
    window->setWindowTitle(title);
    window->setWindowIcon(programIcon());
    // The dialogs' texts are sized for the Japanese UI font; controls that name
    // another font set their own.
    window->setFont(designFont(kPGothic, 9));
    window->setWindowFlags(kDialogWindowFlags);
    window->setFixedSize(px(widthTwips), px(heightTwips));
    useCommandButtons(window);
    centreOnScreen(window);
}

void useCommandButtons(QWidget* window) {
    // An auto-default button takes Enter while it has the focus and lends the
    // dialog's default back when the focus leaves it; without it, Enter on
    // CANCEL would press the default OK and save what was to be cancelled.
    // Outside a dialog Qt leaves it off, and Enter on a focused button would
    // do nothing.
    for (QPushButton* button : window->findChildren<QPushButton*>())
        button->setAutoDefault(true);
}

void setBorder(QLabel* label) {
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setLineWidth(1);
    // Text starts right inside the edge: the default indent of a framed label
    // would push the last wrapped line out of the box.
    label->setIndent(0);
}

void setColours(QLabel* label, const QColor& text, const QColor& background) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Window, background);
    label->setPalette(p);
    label->setAutoFillBackground(true);
}

void setHeading(QLabel* label, const HeadingColours& colours, Qt::Alignment alignment) {
    const QColor text = colours.text.isValid() ? colours.text : label->palette().color(QPalette::WindowText);
    setColours(label, text, colours.ground);
    setBorder(label);
    label->setAlignment(alignment);
}

void fitWrappedText(QLabel* label) {
    const auto needed = [label] {
        return label->fontMetrics()
            .boundingRect(label->contentsRect(), int(Qt::TextWordWrap | label->alignment()), label->text())
            .height();
    };
    QFont font = label->font();
    // Never below three quarters of the design size: past that the text is
    // too long for its box anyway.
    const qreal least = font.pointSizeF() * 0.75;
    while (needed() > label->contentsRect().height() && font.pointSizeF() - 0.25 >= least) {
        font.setPointSizeF(font.pointSizeF() - 0.25);
        label->setFont(font);
    }
}

void setButtonColour(QPushButton* button, const QColor& face) {
    QPalette p = button->palette();
    p.setColor(QPalette::Button, face);
    button->setPalette(p);
    // A coloured button has a flat face of its colour inside a raised edge;
    // the style's own buttons would shade the colour into a gradient.
    const auto rgb = [](const QColor& c) { return u"rgb(%1, %2, %3)"_s.arg(c.red()).arg(c.green()).arg(c.blue()); };
    // Focused, the edge turns to a mark that stands out from the face and
    // the window around it.
    const QColor mark = focusMarkColour(button->palette(), face);
    button->setStyleSheet(u"QPushButton { background-color: %1; border: 2px outset %1; padding: 0px; }"
                          u" QPushButton:pressed { border-style: inset; }"
                          u" QPushButton:focus { border: 2px solid %2; }"_s.arg(rgb(face), rgb(mark)));
}

QLabel* plainLabel(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}
