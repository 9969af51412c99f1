#include "ui/access.h"

#include "ui/main/twipscanvas.h"
#include "ui/menuentryaccess.h"
#include "ui/textaccess.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>
#include <cmath>

namespace {

double channel(int value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.red()) + 0.7152 * channel(rgb.green()) + 0.0722 * channel(rgb.blue());
}

// The mark is two pixels wide, so it is seen beside the one-pixel grid lines
// and edges around it.
constexpr int kMarkWidth = 2;

void drawMark(QPainter* painter, const QRect& rect, const QColor& colour, int inset) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setBrush(Qt::NoBrush);
    QPen pen(colour, kMarkWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    // A pen of two pixels straddles the path: half a pixel further in keeps
    // both of its pixels inside the rectangle.
    const QRectF inside = QRectF(rect).adjusted(inset + 1.0, inset + 1.0, -inset - 1.0, -inset - 1.0);
    painter->drawRect(inside);
    painter->restore();
}

bool isItemView(const QWidget* widget) {
    if (!widget)
        return false;
    if (qobject_cast<const QAbstractItemView*>(widget))
        return true;
    return widget->parentWidget() && qobject_cast<const QAbstractItemView*>(widget->parentWidget());
}

constexpr char kThinRowEdges[] = "dozuThinRowEdges";

// The list itself, or its viewport, when its rows' marks have thin edges.
bool thinRowEdges(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(w))
            return w->property(kThinRowEdges).toBool();
    return false;
}

bool isOption(const QWidget* widget) {
    return qobject_cast<const QRadioButton*>(widget) || qobject_cast<const QCheckBox*>(widget);
}

// The platform's style, with marks a keyboard user sees: the current item of
// a list or table in a frame of the mark colour (the style's own is a faint
// line), a focused option in one around its text, a focused button in a ring
// inside its edge (the style gives it the default button's outline), a
// focused text box in one inside its edge, and the menu bar reached by Alt
// alone.
class FocusMarkStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_FrameFocusRect && isItemView(widget)) {
            // A list's rows are no taller than their text: there the frame's
            // top and bottom are one pixel at the row's very edge, clear of
            // the letters a wider line would cover; its sides stay two wide.
            if (thinRowEdges(widget)) {
                const QRect r = option->rect;
                const QColor mark = focusMarkColour(option->palette);
                painter->fillRect(QRect(r.left(), r.top(), r.width(), 1), mark);
                painter->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), mark);
                painter->fillRect(QRect(r.left(), r.top(), kMarkWidth, r.height()), mark);
                painter->fillRect(QRect(r.right() - kMarkWidth + 1, r.top(), kMarkWidth, r.height()), mark);
                return;
            }
            drawMark(painter, option->rect, focusMarkColour(option->palette), 0);
            return;
        }
        // The style shows an option's focus only after a Tab, so the plan a
        // dialog opens on would carry none: the mark frames its text always,
        // a pixel out so it does not touch the letters.
        if (element == PE_FrameFocusRect && isOption(widget)) {
            drawMark(painter, option->rect, focusMarkColour(option->palette), -1);
            return;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        // A focused text box: the style's one-pixel line becomes the two
        // pixels the other marks have, inside the box's edge, which is dark
        // already, and clear of the text.
        if (element == PE_PanelLineEdit && (option->state & State_HasFocus) && (option->state & State_Enabled))
            drawMark(painter, option->rect, focusMarkColour(option->palette), 1);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_PushButtonBevel && (option->state & State_HasFocus) && (option->state & State_Enabled))
            drawMark(painter, option->rect, focusMarkColour(option->palette), 1);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// While a menu is open, the window under it may take the focus back from the
// window system (a menu closing as the next opens, with Left or Right): a
// screen reader told so says the table or a button in place of the menu's
// item, and a menu opened last would go unheard. The menu's highlighted item
// is told again after it.
class MenuFocusKeeper final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool menuPart = qobject_cast<QMenu*>(watched) || qobject_cast<QMenuBar*>(watched);
        if (event->type() == QEvent::FocusIn && !menuPart && !due_) {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                // One telling for the burst of focus changes one switch makes.
                due_ = true;
                const QPointer<QMenu> open(menu);
                QTimer::singleShot(0, this, [this, open] {
                    due_ = false;
                    if (!open || !open->isVisible() || !open->activeAction())
                        return;
                    QAccessibleEvent item(open.data(), QAccessible::Focus);
                    item.setChild(int(open->actions().indexOf(open->activeAction())));
                    QAccessible::updateAccessibility(&item);
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool due_ = false;
};

// A graph: a chart to a screen reader, its name and description set by the window.
class GraphInterface final : public QAccessibleWidget {
public:
    explicit GraphInterface(QWidget* graph) : QAccessibleWidget(graph, QAccessible::Chart) {}
};

// A part whose text another control's name already holds: still drawn, not read.
class NotReadInterface final : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
};

// The announcer's: a notification, which a screen reader reads as it shows.
class AnnouncerInterface final : public QAccessibleWidget {
public:
    explicit AnnouncerInterface(QWidget* announcer) : QAccessibleWidget(announcer, QAccessible::Notification) {}
};

constexpr char kReadWithNeighbour[] = "dozuReadWithNeighbour";
constexpr char kAnnouncer[] = "dozuAnnouncer";

QAccessibleInterface* interfaceFor(const QString& className, QObject* object) {
    Q_UNUSED(className);
    if (!object)
        return nullptr;
    if (!object->isWidgetType())
        return menuEntryInterface(object);
    auto* widget = static_cast<QWidget*>(object);
    if (widget->property(kReadWithNeighbour).toBool())
        return new NotReadInterface(widget, QAccessible::StaticText);
    if (qobject_cast<TwipsCanvas*>(widget))
        return new GraphInterface(widget);
    if (widget->property(kAnnouncer).toBool())
        return new AnnouncerInterface(widget);
    if (auto* box = qobject_cast<QLineEdit*>(widget))
        return lineEditInterface(box);
    return nullptr;
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor focusMarkColour(const QPalette& palette, const QColor& alsoAround) {
    QList<QColor> around = {palette.color(QPalette::Base), palette.color(QPalette::Window),
                            palette.color(QPalette::Button)};
    if (alsoAround.isValid())
        around.append(alsoAround);
    QColor mark = palette.color(QPalette::Highlight);
    const auto standsOut = [&] {
        return std::all_of(around.begin(), around.end(),
                           [&](const QColor& c) { return contrastRatio(mark, c) >= 3.0; });
    };
    // A dark palette's grounds are dark: its mark goes lighter instead.
    const bool darkGround = luminance(palette.color(QPalette::Base)) < 0.2;
    for (int step = 0; step < 20 && !standsOut(); ++step)
        mark = darkGround ? mark.lighter(115) : mark.darker(115);
    if (!standsOut())
        mark = darkGround ? QColor(Qt::white) : QColor(Qt::black);
    return mark;
}

void installAccessibility() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(interfaceFor);
    qApp->installEventFilter(new MenuFocusKeeper(qApp));
    QStyle* platform = QStyleFactory::create(QApplication::style()->name());
    QApplication::setStyle(new FocusMarkStyle(platform));
}

void nameForReader(QWidget* control, const QString& name, const QString& description) {
    control->setAccessibleName(name);
    if (!description.isNull())
        control->setAccessibleDescription(description);
}

void markRowsThinly(QWidget* list) {
    list->setProperty(kThinRowEdges, true);
}

void readWithNeighbour(QWidget* control) {
    control->setProperty(kReadWithNeighbour, true);
}

void announceNameChange(QObject* control) {
    QAccessibleEvent event(control, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void announceDescriptionChange(QObject* control) {
    QAccessibleEvent event(control, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
}

Announcer::Announcer(QWidget* parent) : QWidget(parent) {
    setProperty(kAnnouncer, true);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    // Shown only while it says something: at rest it would be told again
    // with every showing of its window.
    hide();
    rest_.setSingleShot(true);
    rest_.setInterval(2000);
    connect(&rest_, &QTimer::timeout, this, &QWidget::hide);
}

void Announcer::say(const QString& text) {
    ++sayings_;
    setAccessibleName(text);
    // A notification that shows is read out: the text, once, whatever has
    // the focus. Qt of this version has no announcement event of its own.
    hide();
    show();
    rest_.start();
}
