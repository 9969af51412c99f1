#pragma once
// Driving the dialogs as a user would: shown on the offscreen screen, clicked
// with the mouse.

#include <QAbstractButton>
#include <QListWidget>
#include <QTest>
#include <QWidget>

// Shows a window and waits until it is on screen.
inline bool showWindow(QWidget& w) {
    w.show();
    return QTest::qWaitForWindowExposed(&w);
}

inline void click(QWidget* w, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(w, button);
}

// Clicks the list item of the given row.
inline void clickRow(QListWidget* list, int row) {
    QListWidgetItem* item = list->item(row);
    QVERIFY(item);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

inline QStringList itemTexts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}
