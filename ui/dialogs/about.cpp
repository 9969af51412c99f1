#include "ui/dialogs/about.h"

#include "core/version.h"
#include "ui/access.h"
#include "ui/controls.h"
#include "ui/dialogs/dialogframe.h"
#include "ui/dialogs/icon.h"
#include "ui/fonts.h"
#include "ui/twips.h"

#include <QLabel>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

about::about(const State& st, QWidget* parent)
    : QDialog(parent), Picture1(new QLabel(this)), Label1(plainLabel(this, QString::fromUtf16(kProgramTitleLead))),
      Label2(plainLabel(this, QString::fromUtf16(kProgramTitleLast))), Label3(plainLabel(this, u"Ver"_s)),
      Label11(plainLabel(this)), Command1(new QPushButton(u"OK"_s, this)) {
    // The box fits its picture: the 32 × 32 icon inside a two-pixel sunken edge.
    Picture1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Picture1->setLineWidth(2);
    Picture1->setAlignment(Qt::AlignCenter);
    Picture1->setPixmap(QPixmap::fromImage(programIconForRatio(devicePixelRatioF())));
    place(Picture1, 60, 120, 540, 540);

    place(Label1, 720, 180, 1515, 255);
    place(Label2, 2200, 180, 255, 315);
    for (QLabel* l : {Label1, Label2}) {
        l->setFont(designFont(kPGothic, 10.5, true));
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    QPalette red = Label2->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    Label2->setPalette(red);

    place(Label3, 1140, 420, 372, 252);
    place(Label11, 1500, 420, 672, 192);
    for (QLabel* l : {Label3, Label11})
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(Command1, 2460, 180, 672, 252);
    setButtonColour(Command1, QColor(128, 128, 255));
    Command1->setDefault(true);

    Label11->setText(st.version);

    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);

    nameControls({{Picture1, u"Picture1"},
                  {Label1, u"Label1"},
                  {Label2, u"Label2"},
                  {Label3, u"Label3"},
                  {Label11, u"Label11"},
                  {Command1, u"Command1"}});
    // Tall enough for the lowest control with a margin below it.
    // The title in two colours is one name: "n" apart would be read alone.
    nameForReader(Label1, QString::fromUtf16(kProgramTitle));
    readWithNeighbour(Label2);
    nameForReader(Label11, Label3->text() + u' ' + st.version);
    readWithNeighbour(Label3);
    nameForReader(this, u"about"_s, QString::fromUtf16(kProgramTitle) + u' ' + Label11->accessibleName());
    setupDialog(this, u"about"_s, 3255, 900);
    // The face has a style sheet of its own, which would keep the font the
    // button had before the window's was set.
    Command1->setFont(font());
}
