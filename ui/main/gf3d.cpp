#include "ui/main/gf3d.h"

#include "billing/graphs.h"
#include "ui/access.h"
#include "ui/controls.h"
#include "ui/dialogs/dialogframe.h"
#include "ui/main/graphtexts.h"
#include "ui/main/twipscanvas.h"
#include "ui/twips.h"

#include <QEvent>
#include <QPushButton>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

gf3d::gf3d(const State& st, QWidget* parent) : QDialog(parent, kDialogWindowFlags), st_(st) {
    setWindowTitle(u"ホストグラフ"_s);
    setFixedSize(px(8610), px(4920));

    // Drawn afresh from the current totals and start day on every repaint.
    Picture1 = new TwipsCanvas([this] { return graph3d(st_.daytotal, st_.start); }, this);
    place(Picture1, 60, 120, 8472, 4212);

    Command2 = new QPushButton(u"戻る"_s, this);
    place(Command2, 7320, 4440, 1215, 375);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);

    announcer_ = new Announcer(this);
    nameControls({{Picture1, u"Picture1"}, {Command2, u"Command2"}, {announcer_, u"Announcer"}});
    nameForReader(Picture1, u"３Ｄグラフ"_s, graph3dDescription(st_.daytotal, st_.start));
    useCommandButtons(this);
    centreOnScreen(this);
}

void gf3d::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (told_ || event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    told_ = true;
    // After the window and its focused button are told, which would cut the
    // figures short: they are what the window is for.
    QTimer::singleShot(
        0, this, [this] { announcer_->say(Picture1->accessibleName() + u"。"_s + Picture1->accessibleDescription()); });
}
