/*
 * Asks for the day of the month on which the charging period begins. The constructor fills the box
 * with the day in use, and ok() reads the box back, checks it and, for a day from 1 to 31, writes
 * it both to the state and to the settings before closing the dialog. CANCEL closes the dialog
 * with neither changed, since nothing is written while the user types.
 */
#include "ui/dialogs/kstart.h"

#include "billing/period.h"
#include "core/text.h"
#include "ui/access.h"
#include "ui/controls.h"
#include "ui/dialogs/dialogframe.h"
#include "ui/dialogs/messages.h"
#include "ui/fonts.h"
#include "ui/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

kstart::kstart(State& st, Services& sv, QWidget* parent)
    : QDialog(parent), Label1(plainLabel(this, u"ｍｓｎの課金開始日を設定します。"_s)),
      Label2(plainLabel(
          this,
          u"例：開始日を４日に設定するとその月の４日～次月の３日までを対象に課金計算を行います。(表示は締め日の月)"_s)),
      Label4(plainLabel(this, u"開始日"_s)), Text1(new QLineEdit(this)), Label3(plainLabel(this, u"日"_s)),
      Line1(new QWidget(this)), Command1(new QPushButton(u"OK"_s, this)), Command2(new QPushButton(u"CANCEL"_s, this)),
      st_(st), sv_(sv) {
    place(Label1, 0, 60, 2952, 252);
    setHeading(Label1, kBlueOnCyanHeading, Qt::AlignCenter);
    Label1->setFont(designFont(kGothic, 8.25, true));
    place(Label2, 0, 360, 2952, 792);
    setBorder(Label2);
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(Label4, 420, 1260, 732, 312);
    place(Text1, 1260, 1200, 372, 312);
    place(Label3, 1680, 1260, 612, 252);
    for (QLabel* l : {Label4, Label3}) {
        l->setFont(designFont(kPGothic, 10.5, true));
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    // The upright rule between the texts and the buttons: one pixel of the text colour.
    Line1->setGeometry(px(3000), px(60), 1, px(1620) - px(60) + 1);
    // A plain child widget lets its parent's background show through unless it fills its own.
    // Without this the colour put in the palette below would not be painted and the rule would not
    // be seen.
    Line1->setAutoFillBackground(true);
    QPalette linePalette = Line1->palette();
    linePalette.setColor(QPalette::Window, palette().color(QPalette::WindowText));
    Line1->setPalette(linePalette);

    place(Command1, 3060, 60, 792, 312);
    place(Command2, 3060, 420, 792, 312);
    Command1->setDefault(true);

    // A hand-edited start day outside 1 to 31 is shown as the day 1 that every
    // computation takes it for.
    Text1->setText(QString::number(startDay(st_.start)));

    connect(Command1, &QPushButton::clicked, this, &kstart::ok);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);

    nameControls({{Label1, u"Label1"},
                  {Label2, u"Label2"},
                  {Label4, u"Label4"},
                  {Text1, u"Text1"},
                  {Label3, u"Label3"},
                  {Line1, u"Line1"},
                  {Command1, u"Command1"},
                  {Command2, u"Command2"}});
    Label4->setBuddy(Text1);
    nameForReader(Text1, Label4->text(), Label1->text() + Label2->text());
    setupDialog(this, u"課金計算日"_s, 3915, 1695);
    // In the window's font, which the set-up gives it.
    fitWrappedText(Label2);
}

// Both checks come before the first write, so a refused entry leaves the state and the setting as
// they were. It also returns without accept(), which keeps the dialog open with the typed text
// still in the box.
void kstart::ok() {
    const std::optional<qint16> n = toInt16(Text1->text());
    if (!n) {
        sv_.message(QString::fromUtf16(kInvalidInput));
        return;
    }
    // Both ends are allowed: 1 and 31 are stored, 0 and 32 are refused. Reading n is valid here
    // because the empty case has returned above.
    if (*n < 1 || *n > 31) {
        sv_.message(u"開始日が範囲外です（1～31）"_s);
        return;
    }
    st_.start = *n;
    writeNumberSetting(sv_.settings(), kStartSetting, *n);
    accept();
}
