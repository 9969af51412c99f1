#include "ui/dialogs/telnosel.h"

#include "history/telnolist.h"
#include "ui/access.h"
#include "ui/controls.h"
#include "ui/dialogs/dialogframe.h"
#include "ui/twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <utility>

using namespace Qt::Literals::StringLiterals;

telnosel::telnosel(State& st, Services& sv, QWidget* parent)
    : QDialog(parent), Label1(plainLabel(this, u"ｍｓｎで使用している電話番号を選択してください"_s)),
      List1(new QListWidget(this)), Command1(new QPushButton(u"OK"_s, this)),
      Command2(new QPushButton(u"CANCEL"_s, this)), Label3{plainLabel(this, u"TELPHONE1"_s),
                                                           plainLabel(this, u"TELPHONE2"_s)},
      Label2(plainLabel(this)), Command3(new QPushButton(u"ｸﾘｱ"_s, this)), Label4(plainLabel(this)),
      Command4(new QPushButton(u"ｸﾘｱ"_s, this)), announcer_(new Announcer(this)), st_(st), sv_(sv) {
    place(Label1, 60, 60, 4032, 252);
    setHeading(Label1, kOnCyanHeading, Qt::AlignCenter);
    place(List1, 60, 420, 2955, 1320);
    place(Command1, 3120, 480, 915, 315);
    place(Command2, 3120, 840, 912, 312);
    place(Label3[0], 0, 1860, 1095, 315);
    place(Label2, 1140, 1860, 2175, 315);
    place(Command3, 3360, 1860, 495, 315);
    place(Label3[1], 0, 2220, 1095, 315);
    place(Label4, 1140, 2220, 2175, 315);
    place(Command4, 3360, 2220, 495, 315);
    for (QLabel* l : Label3)
        setBorder(l);
    for (QLabel* l : {Label2, Label4}) {
        setColours(l, palette().color(QPalette::WindowText), Qt::white);
        setBorder(l);
    }
    Command1->setDefault(true);

    telnolist(st_);
    Label2->setText(st_.telno);
    Label4->setText(st_.telno2);
    List1->addItems(st_.numbers.mid(0, st_.numbercount));

    connect(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { choose(item->text()); });
    // Space and Enter choose the list's current number as a click does.
    List1->installEventFilter(this);
    connect(Command3, &QPushButton::clicked, this, [this] {
        Label2->clear();
        showChoice();
    });
    connect(Command4, &QPushButton::clicked, this, [this] {
        Label4->clear();
        showChoice();
    });
    connect(Command1, &QPushButton::clicked, this, &telnosel::ok);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);

    nameControls({{Label1, u"Label1"},
                  {List1, u"List1"},
                  {Command1, u"Command1"},
                  {Command2, u"Command2"},
                  {Label3[0], u"Label3(0)"},
                  {Label3[1], u"Label3(1)"},
                  {Label2, u"Label2"},
                  {Command3, u"Command3"},
                  {Label4, u"Label4"},
                  {Command4, u"Command4"},
                  {announcer_, u"Announcer"}});
    nameForReader(List1, u"電話番号"_s, Label1->text());
    nameForReader(Command3, u"TELPHONE1をｸﾘｱ"_s);
    nameForReader(Command4, u"TELPHONE2をｸﾘｱ"_s);
    // The labels beside the numbers are read with them.
    for (QLabel* l : Label3)
        readWithNeighbour(l);
    showChoice();
    setupDialog(this, u"電話番号選択"_s, 4155, 2595);
    // The focus starts where the choosing starts, on the numbers; only
    // Space, Enter or a click chooses one.
    List1->setFocus(Qt::OtherFocusReason);
}

// Each number label is read as its name and its number; the list, which has
// the focus while numbers are chosen, tells the choice so far as its
// description, so a choice made by Space is heard at once.
void telnosel::showChoice() {
    const auto reading = [](const QString& name, const QString& number) {
        return name + u' ' + (number.trimmed().isEmpty() ? u"なし"_s : number.trimmed());
    };
    const QString first = reading(Label3[0]->text(), Label2->text());
    const QString second = reading(Label3[1]->text(), Label4->text());
    for (const auto& [label, text] : {std::pair{Label2, first}, std::pair{Label4, second}}) {
        if (label->accessibleName() != text) {
            label->setAccessibleName(text);
            announceNameChange(label);
            // Heard wherever the focus is: the list keeps it while Space
            // chooses, a ｸﾘｱ button while it clears.
            if (isVisible())
                announcer_->say(text);
        }
    }
    const QString choice = Label1->text() + u"。"_s + first + u"、"_s + second;
    if (List1->accessibleDescription() != choice) {
        List1->setAccessibleDescription(choice);
        announceDescriptionChange(List1);
    }
}

void telnosel::choose(const QString& number) {
    const bool first = !Label2->text().isEmpty();
    const bool second = !Label4->text().isEmpty();
    if (first && second)
        return;
    // The empty label takes the number, the first one first; one number can't be both.
    QLabel* target = first ? Label4 : Label2;
    const QString taken = first ? Label2->text() : Label4->text();
    if (number == taken) {
        sv_.message(u"電話番号１と２が同じです"_s, Icon::Exclamation);
        return;
    }
    target->setText(number);
    showChoice();
}

bool telnosel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == List1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool choosing = key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier;
        if (choosing && (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // Taken here, so Enter in the list chooses instead of pressing OK
            // with the old choice.
            if (const QListWidgetItem* item = List1->currentItem())
                choose(item->text());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void telnosel::ok() {
    st_.telno = Label2->text();
    st_.telno2 = Label4->text();
    writeSetting(sv_.settings(), kTelnoSetting, st_.telno);
    writeSetting(sv_.settings(), kTelno2Setting, st_.telno2);
    st_.refresh = true;
    accept();
}
