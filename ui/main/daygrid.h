#pragma once
// The day table of the main window: a read-only grid that shows a GridLayout,
// its row 0 as the fixed header row and the rest as the day rows.

#include "core/state.h"

#include <QTableWidget>

class DayGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit DayGrid(QWidget* parent = nullptr);

    // Shows the layout: counts, widths, headers, cells. A layout of the same
    // shape only changes the cells that differ.
    void showLayout(const GridLayout& layout);

    // The text of a cell, row 0 being the header row.
    QString cellText(int row, int column) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setCell(int row, int column, const QString& text);

    GridLayout shown_;
};
