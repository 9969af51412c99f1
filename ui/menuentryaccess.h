#pragma once
// The accessible interface of a menu bar entry that shows no caption. Qt
// names a menu bar's entry from its caption alone, so an entry drawn empty
// is a menu item without a name to a screen reader; here it is read with
// the name the window gives it, and is otherwise the item Qt's would be.

#include <QString>

class QAccessibleInterface;
class QAction;
class QObject;

// Gives the entry of `action` in a menu bar the name a screen reader says;
// its caption stays as it is.
void nameMenuEntryForReader(QAction* action, const QString& name);

// The interface of such an entry, or nullptr for any other object.
QAccessibleInterface* menuEntryInterface(QObject* object);
