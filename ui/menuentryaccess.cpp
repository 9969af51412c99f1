/*
 * Answers a screen reader's questions about a menu bar entry straight from its QAction, which has
 * no widget of its own. nameMenuEntryForReader stores the name on the action, and
 * menuEntryInterface builds an interface only for an action that carries one. The interface keeps
 * nothing but a guarded pointer to the action: bar, menu, geometry and state are looked up afresh
 * at each query, so the answers follow the action as it changes.
 */
#include "ui/menuentryaccess.h"

#include <QAccessible>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWindow>

namespace {

// The key shared by the function that writes the name, the one that tests for it and text(), which
// reads it at each query, so a later renaming needs no new interface.
constexpr char kReaderName[] = "dozuReaderName";

class MenuEntryInterface final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit MenuEntryInterface(QAction* action) : action_(action) {}

    // Holds only while the action lives and belongs to a menu bar. A non-null bar() also proves
    // action_ non-null, which rect(), state() and doAction() rely on.
    bool isValid() const override { return bar() != nullptr; }
    QObject* object() const override { return action_; }
    QWindow* window() const override {
        QMenuBar* b = bar();
        return b ? b->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar()); }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && menu() ? QAccessible::queryAccessibleInterface(menu()) : nullptr;
    }
    int childCount() const override { return menu() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && menu() && child->object() == menu() ? 0 : -1;
    }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && action_ ? action_->property(kReaderName).toString() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        QMenuBar* b = bar();
        if (!b)
            return {};
        // The geometry is in the bar's coordinates, while accessible rectangles are in screen
        // ones; only the corner needs mapping.
        const QRect r = b->actionGeometry(action_);
        return QRect(b->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    // As the entries beside it: focused while it is the bar's active entry.
    QAccessible::State state() const override {
        QAccessible::State s;
        QMenuBar* b = bar();
        if (!b) {
            s.invalid = true;
            return s;
        }
        s.hasPopup = menu() != nullptr;
        s.disabled = !action_->isEnabled();
        s.invisible = !b->isVisible() || !action_->isVisible();
        s.focused = b->activeAction() == action_;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    // Pressed, the entry opens its menu, or closes it when it is open.
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& name) override {
        QMenuBar* b = bar();
        if (!b || !action_->isEnabled() || (name != showMenuAction() && name != pressAction()))
            return;
        // Both action names come here, so showing a menu that is already open closes it too.
        if (menu() && menu()->isVisible())
            menu()->hide();
        else
            b->setActiveAction(action_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QMenuBar* bar() const {
        if (!action_)
            return nullptr;
        // An action can be attached to several objects; the first menu bar among them counts as
        // its home.
        for (QObject* o : action_->associatedObjects())
            if (auto* b = qobject_cast<QMenuBar*>(o))
                return b;
        return nullptr;
    }
    QMenu* menu() const { return action_ ? action_->menu() : nullptr; }

    // Becomes null when the action is deleted, since the interface may outlive it.
    QPointer<QAction> action_;
};

} // namespace

void nameMenuEntryForReader(QAction* action, const QString& name) {
    action->setProperty(kReaderName, name);
}

QAccessibleInterface* menuEntryInterface(QObject* object) {
    auto* action = qobject_cast<QAction*>(object);
    if (!action || action->property(kReaderName).toString().isEmpty())
        return nullptr;
    return new MenuEntryInterface(action);
}
