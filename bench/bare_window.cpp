// The yardstick of the window start: a bare Qt window with a menu, a table and
// two lists of the size and texts of the main window's, and nothing else.

#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QTableWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    auto* central = new QWidget(&window);
    window.setCentralWidget(central);
    window.menuBar()->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Quit"));
    auto* table = new QTableWidget(32, 3, central);
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 3; ++c)
            table->setItem(r, c, new QTableWidgetItem(QStringLiteral("1時間01分01秒")));
    table->setGeometry(4, 4, 213, 157);
    auto* list1 = new QListWidget(central);
    list1->addItems({QStringLiteral("合計時間   1時間"), QStringLiteral("残り時間   1時間")});
    list1->setGeometry(220, 28, 165, 52);
    auto* list2 = new QListWidget(central);
    list2->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    list2->setGeometry(220, 108, 165, 52);
    window.resize(394, 258);
    window.show();
    return app.exec();
}
