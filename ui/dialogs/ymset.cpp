/*
 * Lets the user choose a year and a month in two text boxes and puts them into the shared State on
 * confirmation. Clicks on the arrows and the Up and Down keys meet in the same two step methods,
 * which read a box, step its value and write it back. The boxes alone hold the pending choice, so
 * cancelling has nothing to undo. Once the dialog closes, the main window activates and refreshes
 * from State.
 */
#include "ui/dialogs/ymset.h"

#include "billing/period.h"
#include "core/text.h"
#include "ui/access.h"
#include "ui/controls.h"
#include "ui/dialogs/arrowfaces.h"
#include "ui/dialogs/dialogframe.h"
#include "ui/dialogs/messages.h"
#include "ui/twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// Both bounds are inclusive and rule the stepping alone; apply does not compare a typed year with
// them.
constexpr double kFirstYear = 1995;
constexpr double kLastYear = 2200;

// "4" shows as "04"; a text that is not a plain month number stays as it is.
QString monthBoxText(const QString& dispmonth) {
    if (!allDigits(dispmonth))
        return dispmonth;
    const std::optional<qint16> m = toInt16(dispmonth);
    // Digits too large for 16 bits give no number, and the text is then shown unpadded.
    return m ? padNumber(*m, 2) : dispmonth;
}

} // namespace

ymset::ymset(State& st, Services& sv, QWidget* parent)
    : QDialog(parent), Label1(plainLabel(this, u"表示する年月を設定してください"_s)),
      Text1(new QLineEdit(this)), Image3{new Picture(this), new Picture(this)}, Label2(plainLabel(this, u"年"_s)),
      Text2(new QLineEdit(this)), Image4{new Picture(this), new Picture(this)}, Label3(plainLabel(this, u"月"_s)),
      Command1(new QPushButton(u"設定"_s, this)),
      Command2(new QPushButton(u"キャンセル"_s, this)), Image1{QPixmap::fromImage(arrowFace(ArrowDirection::Up, false)),
                                                               QPixmap::fromImage(arrowFace(ArrowDirection::Up, true))},
      Image2{QPixmap::fromImage(arrowFace(ArrowDirection::Down, false)),
             QPixmap::fromImage(arrowFace(ArrowDirection::Down, true))},
      st_(st), sv_(sv) {
    place(Label1, 60, 60, 3252, 252);
    setHeading(Label1, kCyanOnGreyHeading, Qt::AlignCenter);
    place(Text1, 660, 420, 732, 312);
    place(Image3[0], 1440, 360, 192, 252);
    place(Image3[1], 1440, 600, 192, 252);
    place(Label2, 1680, 480, 252, 372);
    place(Text2, 1920, 420, 432, 312);
    place(Image4[0], 2400, 360, 204, 252);
    place(Image4[1], 2400, 600, 204, 252);
    place(Label3, 2700, 480, 252, 372);
    place(Command1, 300, 960, 1032, 312);
    place(Command2, 2160, 960, 972, 312);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label3->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Command1->setDefault(true);

    // Index 0 is the arrow that steps up and index 1 the one that steps down; the click
    // connections below rely on the same order.
    for (const auto& pair : {Image3, Image4}) {
        pair[0]->setPicture(Image1[0]);
        pair[1]->setPicture(Image2[0]);
        connectArrows(pair);
    }
    connect(Image3[0], &Picture::clicked, this, [this] { stepYear(+1); });
    connect(Image3[1], &Picture::clicked, this, [this] { stepYear(-1); });
    connect(Image4[0], &Picture::clicked, this, [this] { stepMonth(+1); });
    connect(Image4[1], &Picture::clicked, this, [this] { stepMonth(-1); });
    connect(Command1, &QPushButton::clicked, this, &ymset::apply);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);

    Text1->setText(st_.dispyear);
    Text2->setText(monthBoxText(st_.dispmonth));
    // The arrows are for the mouse alone: the keyboard steps the box it is in.
    Text1->installEventFilter(this);
    Text2->installEventFilter(this);

    nameControls({{Label1, u"Label1"},
                  {Text1, u"Text1"},
                  {Image3[0], u"Image3(0)"},
                  {Image3[1], u"Image3(1)"},
                  {Label2, u"Label2"},
                  {Text2, u"Text2"},
                  {Image4[0], u"Image4(0)"},
                  {Image4[1], u"Image4(1)"},
                  {Label3, u"Label3"},
                  {Command1, u"Command1"},
                  {Command2, u"Command2"}});
    Label2->setBuddy(Text1);
    Label3->setBuddy(Text2);
    // The caption becomes the box's spoken name and the dialog's heading its description.
    nameForReader(Text1, Label2->text(), Label1->text());
    nameForReader(Text2, Label3->text(), Label1->text());
    nameForReader(Image3[0], u"年を1つ進める"_s);
    nameForReader(Image3[1], u"年を1つ戻す"_s);
    nameForReader(Image4[0], u"月を1つ進める"_s);
    nameForReader(Image4[1], u"月を1つ戻す"_s);
    setupDialog(this, u"年月設定"_s, 3390, 1365);
}

// The lambdas copy the two pointers, not the reference to the pair: the constructor passes an
// element of a temporary list that is gone after its loop.
void ymset::connectArrows(const std::array<Picture*, 2>& pair) {
    Picture* up = pair[0];
    Picture* down = pair[1];
    connect(up, &Picture::pressed, this, [this, up](Qt::MouseButton b) {
        if (b == Qt::LeftButton)
            up->setPicture(Image1[1]);
    });
    connect(down, &Picture::pressed, this, [this, down](Qt::MouseButton b) {
        if (b == Qt::LeftButton)
            down->setPicture(Image2[1]);
    });
    // A release anywhere on the pair raises both, whichever was pressed.
    auto raise = [this, up, down] {
        up->setPicture(Image1[0]);
        down->setPicture(Image2[0]);
    };
    connect(up, &Picture::released, this, raise);
    connect(down, &Picture::released, this, raise);
}

bool ymset::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == Text1 || watched == Text2) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Arrow keys of the numeric pad carry KeypadModifier, so they count as plain; with Shift,
        // Ctrl or Alt the key goes on to the box.
        const bool plain = key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier;
        if (plain && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            const int delta = key->key() == Qt::Key_Up ? +1 : -1;
            if (watched == Text1)
                stepYear(delta);
            else
                stepMonth(delta);
            // Taken here, so the box does not handle the key as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ymset::stepYear(int delta) {
    // The year keeps its fraction through the step; only the display rounds it.
    double v = numericValue(Text1->text()) + delta;
    // The wrap is tested before rounding and just in the direction of the step: 2200 up gives
    // 1995, 2199.4 up is 2200.4 and gives 1995 too, while 1500 up gives 1501.
    if (delta > 0 && v > kLastYear)
        v = kFirstYear;
    if (delta < 0 && v < kFirstYear)
        v = kLastYear;
    // The wrap leaves far values on the other side alone: 40000 stepped down is 39999, beyond 16
    // bits, so the message comes and the box keeps its text.
    if (!fitsInt16(std::round(v))) {
        sv_.message(QString::fromUtf16(kInvalidInput));
        return;
    }
    Text1->setText(padNumber(roundHalfAway(v), 4));
}

void ymset::stepMonth(int delta) {
    const std::optional<qint16> month = toInt16(Text2->text());
    if (!month) {
        sv_.message(QString::fromUtf16(kInvalidInput));
        return;
    }
    // Computed as int, so 32767 stepped up is 32768 and wraps to 1 instead of overflowing.
    int m = *month + delta;
    if (delta > 0 && m > 12)
        m = 1;
    // January down is 0 and becomes 12; a typed 15 stepped down is simply 14.
    if (delta < 0 && m <= 0)
        m = 12;
    Text2->setText(padNumber(m, 2));
}

void ymset::apply() {
    // The period can be set only when the month after the texts' one is known.
    if (!monthAfter(Text1->text(), Text2->text())) {
        // The dialog stays open with both texts as typed, and State is unchanged.
        sv_.message(QString::fromUtf16(kInvalidInput));
        return;
    }
    setperiod(st_, Text1->text(), Text2->text());
    // Cancelling also leads to an activation of the main window, but without this flag being set
    // here.
    st_.refresh = true;
    accept();
}
