#pragma once
// A window's control found by its object name, the name in the window's
// table. A control that is missing ends the test with its name.

#include <QObject>
#include <QString>
#include <QtGlobal>

template <class T> T* findControl(const QObject& window, const QString& name) {
    T* control = window.findChild<T*>(name);
    if (!control)
        qFatal("%s has no %s named %s", window.metaObject()->className(), T::staticMetaObject.className(),
               qPrintable(name));
    return control;
}
