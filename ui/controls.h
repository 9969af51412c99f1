#pragma once
// Every control of a window carries the object name of its table (Command1,
// List1, Label3(0) for the first of an array), so that it can be found by
// that name from outside the window.

#include <QObject>
#include <QString>
#include <initializer_list>
#include <utility>

inline void nameControls(std::initializer_list<std::pair<QObject*, const char16_t*>> controls) {
    for (const auto& [control, name] : controls)
        control->setObjectName(QString::fromUtf16(name));
}
