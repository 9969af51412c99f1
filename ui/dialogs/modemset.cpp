#include "ui/dialogs/modemset.h"

#include "core/programfiles.h"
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

modemset::modemset(State& st, Services& sv, QWidget* parent)
    : QDialog(parent), Label1(plainLabel(this)), Text1(new QLineEdit(this)), Command1(new QPushButton(u"OK"_s, this)),
      Command3(new QPushButton(u"Reference"_s, this)), Command2(new QPushButton(u"Cancel"_s, this)), st_(st), sv_(sv) {
    place(Label1, 120, 120, 2172, 252);
    Label1->setFont(designFont(kGothic, 9, true));
    Label1->setText(u"MODEMLOG.TXTのパス："_s);
    place(Text1, 60, 360, 4035, 300);
    Text1->setText(st_.modempath);
    // Buttons in the window's own colour: ordinary buttons, as the style draws them.
    Command1->setDefault(true);
    place(Command1, 120, 720, 1095, 255);
    place(Command3, 1560, 720, 1095, 255);
    place(Command2, 2880, 720, 1095, 255);

    CommonDialog1.filter = u"modemlog|modemlog.txt|*.*|*.*|"_s;

    connect(Command1, &QPushButton::clicked, this, &modemset::ok);
    connect(Command3, &QPushButton::clicked, this, &modemset::reference);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);

    nameControls({{Label1, u"Label1"},
                  {Text1, u"Text1"},
                  {Command1, u"Command1"},
                  {Command3, u"Command3"},
                  {Command2, u"Command2"}});
    Label1->setBuddy(Text1);
    nameForReader(Text1, u"MODEMLOG.TXTのパス"_s);
    setupDialog(this, u"ﾛｸﾞﾌｧｲﾙの設定"_s, 4170, 1080);
}

void modemset::reference() {
    // The dialog starts from the path in the box, typed or chosen before, and
    // cancelling it leaves that path in the box: emptied, the box would have
    // OK store a path that reads nothing.
    CommonDialog1.fileName = Text1->text();
    CommonDialog1.showOpen(sv_);
    Text1->setText(CommonDialog1.fileName);
}

void modemset::ok() {
    // The modem log is deleted once archived: a path that names one of the
    // program's own files is refused, and the dialog stays open to correct it.
    if (modemIsOwn(Text1->text(), st_.phonepath, sv_)) {
        sv_.message(ownFileMessage({Text1->text()}));
        return;
    }
    st_.refresh = true;
    writeSetting(sv_.settings(), kModemSetting, Text1->text());
    st_.modempath = Text1->text();
    st_.msnlogpath = historyFile(sv_);
    accept();
}
