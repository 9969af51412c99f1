#include "ui/main/daygrid.h"

#include "billing/daytable.h"
#include "ui/fonts.h"
#include "ui/twips.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace {

// Every row of the table is 240 twips high, the header row included.
constexpr int kRowHeight = 240;
// The widest duration the narrowest column should show whole: a day of
// nearly 24 hours, or a running total of two-digit hours.
constexpr char16_t kWidestDuration[] = u"99時間59分59秒";
// Cells keep one pixel free on each side, the header cells too.
constexpr int kCellPadding = 1;

// The column widths are fixed, so the font is chosen to fit them: the largest
// of the usual dialog sizes, 9 points down to 7 in half points, whose widest
// duration fits the narrowest column. Text width grows with the point size, so
// one measurement at 9 points tells the size; loading a font for every size
// tried would cost more than the rest of the window.
QFont fittedFont() {
    static const QFont fitted = [] {
        const int room = px(kNarrowestDurationColumn) - 2 * kCellPadding - 1;
        const QString widest = QString::fromUtf16(kWidestDuration);
        QFont font = designFont(kPGothic, 9.0);
        const int width = QFontMetrics(font).horizontalAdvance(widest);
        if (width <= room)
            return font;
        double points = std::floor(9.0 * room / width * 2.0) / 2.0;
        points = std::clamp(points, 7.0, 8.5);
        font = designFont(kPGothic, points);
        // Hinting can make a size a pixel wider than the scale says.
        if (points > 7.0 && QFontMetrics(font).horizontalAdvance(widest) > room)
            font = designFont(kPGothic, points - 0.5);
        return font;
    }();
    return fitted;
}

// The header row, flat: the button colour, a line of the mid colour at the
// right and the bottom of each section, the text kCellPadding in from each
// side. Painted here rather than by a style sheet, whose style costs the
// window's first paint more than the whole table does.
class FlatHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        if (!rect.isValid())
            return;
        const QPalette& colours = palette();
        painter->fillRect(rect, colours.button());
        painter->fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), colours.mid());
        painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), colours.mid());
        painter->setPen(colours.color(QPalette::ButtonText));
        painter->drawText(rect.adjusted(kCellPadding, 0, -1 - kCellPadding, -1), int(defaultAlignment()),
                          model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString());
    }
};

} // namespace

DayGrid::DayGrid(QWidget* parent) : QTableWidget(parent) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Nothing is typed into the cells: Tab goes on to the next control, and
    // the arrow keys move the current cell.
    setTabKeyNavigation(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setWordWrap(false);
    setFont(fittedFont());
    setTextElideMode(Qt::ElideNone);
    setHorizontalHeader(new FlatHeader(Qt::Horizontal, this));
    setCornerButtonEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(px(kRowHeight));
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setFixedHeight(px(kRowHeight));
}

void DayGrid::showLayout(const GridLayout& layout) {
    // A refresh that finds the same days (every activation, each try while
    // another copy keeps the files) leaves the table and its current cell
    // alone: rebuilt, the table would tell a screen reader its current cell
    // again each time.
    const bool sameShape = layout.cols == shown_.cols && layout.rows == shown_.rows && layout.widths == shown_.widths &&
                           layout.cells.value(0) == shown_.cells.value(0);
    if (sameShape) {
        for (int r = 1; r < layout.rows; ++r) {
            const QStringList row = layout.cells.value(r);
            const QStringList was = shown_.cells.value(r);
            for (int c = 0; c < layout.cols; ++c) {
                if (row.value(c) != was.value(c))
                    setCell(r - 1, c, row.value(c));
            }
        }
        shown_ = layout;
        return;
    }
    shown_ = layout;
    // The user's place in the table outlives the rewrite: the same cell, or
    // the nearest one the new layout has, and the same scroll.
    const QModelIndex current = currentIndex();
    const int wasRow = current.isValid() ? current.row() : -1;
    const int wasColumn = current.isValid() ? current.column() : -1;
    const int scrolled = verticalScrollBar()->value();
    // Everything goes first, so no cell of the previous layout can survive.
    clear();
    setColumnCount(layout.cols);
    setRowCount(qMax(0, layout.rows - 1));

    for (int c = 0; c < layout.cols; ++c) {
        const QStringList header = layout.cells.value(0);
        setHorizontalHeaderItem(c, new QTableWidgetItem(header.value(c)));
        if (c < layout.widths.size())
            setColumnWidth(c, px(layout.widths[c]));
    }

    for (int r = 1; r < layout.rows; ++r) {
        const QStringList row = layout.cells.value(r);
        for (int c = 0; c < layout.cols; ++c)
            setCell(r - 1, c, row.value(c));
    }

    if (wasRow >= 0 && rowCount() > 0 && columnCount() > 0) {
        const QModelIndex again =
            model()->index(std::min(wasRow, rowCount() - 1), std::min(wasColumn, columnCount() - 1));
        selectionModel()->setCurrentIndex(again, QItemSelectionModel::NoUpdate);
    }
    verticalScrollBar()->setValue(scrolled);
}

void DayGrid::setCell(int row, int column, const QString& text) {
    QTableWidgetItem* cell = item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        cell->setFlags(Qt::ItemIsEnabled);
        // The day column of the first half stands out like the header row.
        if (column == 0)
            cell->setBackground(palette().button());
        setItem(row, column, cell);
    }
    cell->setText(text);
    // Numbers to the right and words to the left, as a grid of figures
    // usually reads; the day numbers are the numbers here.
    cell->setTextAlignment(Qt::AlignVCenter | (allDigits(text) ? Qt::AlignRight : Qt::AlignLeft));
}

void DayGrid::keyPressEvent(QKeyEvent* event) {
    // Ctrl+Tab, the usual way out of a control that keeps Tab, leaves this
    // one as Tab does.
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && (event->modifiers() & Qt::ControlModifier)) {
        const bool back = event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier);
        focusNextPrevChild(!back);
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

QString DayGrid::cellText(int row, int column) const {
    if (row == 0) {
        const QTableWidgetItem* h = horizontalHeaderItem(column);
        return h ? h->text() : QString();
    }
    const QTableWidgetItem* cell = item(row - 1, column);
    return cell ? cell->text() : QString();
}
