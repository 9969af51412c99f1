/*
 * Lets the user choose between the two charging plans. The constructor checks the button of the
 * plan in use, and ok() turns the checked button back into the number 1 or 2, which goes to the
 * state and the settings. CANCEL leaves both as they were.
 */
#include "ui/dialogs/plan.h"

#include "billing/charge.h"
#include "ui/access.h"
#include "ui/controls.h"
#include "ui/dialogs/dialogframe.h"
#include "ui/fonts.h"
#include "ui/twips.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::Literals::StringLiterals;

plan::plan(State& st, Services& sv, QWidget* parent)
    : QDialog(parent), Label1(plainLabel(this, u"プランを選択してください。"_s)), Frame1(new QGroupBox(this)),
      plan1(new QRadioButton(QString::fromUtf16(kStandardPlanName), Frame1)),
      plan2(new QRadioButton(QString::fromUtf16(kValuePlanName), Frame1)), OK(new QPushButton(u"OK"_s, this)),
      CANCEL(new QPushButton(u"CANCEL"_s, this)), st_(st), sv_(sv) {
    place(Label1, 60, 60, 4395, 255);
    setHeading(Label1, kBlueOnCyanHeading, Qt::AlignCenter);
    Label1->setFont(designFont(kGothic, 9, true));
    place(Frame1, 120, 600, 3075, 915);
    // The radio buttons are children of the frame, so their places count from its corner: 120, 180
    // here is 240, 780 in the window. Sharing that parent is also what makes them exclude each
    // other.
    place(plan1, 120, 180, 2835, 255);
    place(plan2, 120, 480, 2775, 255);
    place(OK, 3660, 660, 795, 315);
    place(CANCEL, 3660, 1080, 795, 315);
    OK->setDefault(true);

    // Any value but 1 (a hand-edited setting) shows as the value plan; OK then stores 2.
    (st_.ktype == 1 ? plan1 : plan2)->setChecked(true);

    connect(OK, &QPushButton::clicked, this, &plan::ok);
    connect(CANCEL, &QPushButton::clicked, this, &QDialog::reject);

    nameControls({{Label1, u"Label1"},
                  {Frame1, u"Frame1"},
                  {plan1, u"plan1"},
                  {plan2, u"plan2"},
                  {OK, u"OK"},
                  {CANCEL, u"CANCEL"}});
    nameForReader(Frame1, u"プラン"_s, Label1->text());
    setupDialog(this, u"プランについて"_s, 4470, 1650);
    // On the plan in use: Space there changes nothing by surprise.
    (plan1->isChecked() ? plan1 : plan2)->setFocus(Qt::OtherFocusReason);
}

void plan::ok() {
    // Testing one button is enough: the constructor checks one of the two, and checking either
    // clears the other, so plan1 unchecked means plan2 is chosen.
    st_.ktype = plan1->isChecked() ? 1 : 2;
    writeNumberSetting(sv_.settings(), kKtypeSetting, st_.ktype);
    accept();
}
