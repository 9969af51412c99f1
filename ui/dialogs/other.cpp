/*
 * Asks for the path of the history file that another communication program writes. The path can be
 * typed or picked through browse(), and either way it only lands in the text box. ok() takes it
 * from there, refuses one of the program's own files, and otherwise updates the state and the
 * settings and marks the state for a refresh.
 */
#include "ui/dialogs/other.h"

#include "history/inputs.h"
#include "ui/access.h"
#include "ui/controls.h"
#include "ui/dialogs/dialogframe.h"
#include "ui/fonts.h"
#include "ui/twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

other::other(State& st, Services& sv, QWidget* parent)
    : QDialog(parent),
      Label1(plainLabel(
          this, u"ｍｓｎ以外の通信ソフトをお使いの場合、ここでその通信ソフトの通信履歴ﾌｧｲﾙを指定してください。"_s)),
      Text1(new QLineEdit(this)), Command1(new QPushButton(u"-"_s, this)), Command2(new QPushButton(u"OK"_s, this)),
      Command3(new QPushButton(u"CANCEL"_s, this)), st_(st), sv_(sv) {
    place(Label1, 60, 60, 4155, 615);
    setHeading(Label1, kOnCyanHeading, Qt::AlignLeft | Qt::AlignTop);
    Label1->setFont(designFont(kGothic, 9, true));
    Label1->setWordWrap(true);
    // The label got its own font, size and text above, so the fit can be made before setupDialog;
    // a label in the window's font would have to wait until after it.
    fitWrappedText(Label1);
    place(Text1, 60, 720, 3912, 312);
    Text1->setText(st_.phonepath);
    place(Command1, 3960, 720, 252, 312);
    place(Command2, 960, 1080, 912, 312);
    place(Command3, 2640, 1080, 852, 312);
    Command2->setDefault(true);

    CommonDialog1.filter = u"通信履歴ﾌｧｲﾙ|Phone.txt|すべて|*.*|"_s;

    connect(Command1, &QPushButton::clicked, this, &other::browse);
    connect(Command2, &QPushButton::clicked, this, &other::ok);
    connect(Command3, &QPushButton::clicked, this, &QDialog::reject);

    nameControls({{Label1, u"Label1"},
                  {Text1, u"Text1"},
                  {Command1, u"Command1"},
                  {Command2, u"Command2"},
                  {Command3, u"Command3"}});
    Label1->setBuddy(Text1);
    nameForReader(Text1, u"通信履歴ﾌｧｲﾙ"_s, Label1->text());
    nameForReader(Command1, u"通信履歴ﾌｧｲﾙを参照"_s);
    setupDialog(this, u"msn以外の通信ソフトをお使いの場合"_s, 4275, 1470);
}

void other::browse() {
    // Always from the stored path, not from what was typed into the box.
    CommonDialog1.fileName = st_.phonepath;
    CommonDialog1.showOpen(sv_);
    // Written back without asking whether a file was picked, so text typed but not yet stored by
    // OK is replaced in any case. The stored path itself changes only in ok().
    Text1->setText(CommonDialog1.fileName);
}

void other::ok() {
    // Its lines strike the history's: a path that names one of the program's
    // own files is refused, and the dialog stays open to correct it.
    if (phoneIsOwn(Text1->text(), sv_)) {
        sv_.message(ownFileMessage({Text1->text()}));
        return;
    }
    st_.phonepath = Text1->text();
    writeSetting(sv_.settings(), kPhoneSetting, st_.phonepath);
    st_.refresh = true;
    accept();
}
