// The yardstick of the window start: a bare Qt window with a menu, a table and
// two lists of the size and texts of the main window's, in the main window's
// fonts, and nothing else. The same face matters: a font the database lacks
// sends every text through fontconfig's fallback search.

#include "ui/fonts.h"

#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QTableWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    installFontSubstitutions();
    QMainWindow window;
    auto* central = new QWidget(&window);
    central->setFont(designFont(kPGothic, 9));
    window.setCentralWidget(central);
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    menu->addAction(QStringLiteral("終了(&X)"));
    window.menuBar()->setFont(central->font());
    menu->setFont(central->font());
    auto* table = new QTableWidget(32, 3, central);
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 3; ++c)
            table->setItem(r, c, new QTableWidgetItem(QStringLiteral("1時間01分01秒")));
    table->setGeometry(4, 4, 213, 157);
    auto* list1 = new QListWidget(central);
    list1->setFont(designFont(kPGothic, 8));
    list1->addItems({QStringLiteral("合計時間   1時間"), QStringLiteral("残り時間   1時間")});
    list1->setGeometry(220, 28, 165, 52);
    auto* list2 = new QListWidget(central);
    list2->setFont(list1->font());
    list2->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    list2->setGeometry(220, 108, 165, 52);
    window.resize(394, 258);
    window.show();
    return app.exec();
}
