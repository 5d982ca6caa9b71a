/*
 * Builds the form from wrapper cells in a QGridLayout without vertical spacing, so the distance
 * between rows comes from the cells' margins alone. Callers claim a row with next_row(), fill it
 * with add(), and call finish() after the last row.
 */
#include "ui/form_grid.h"

#include <QVBoxLayout>

namespace zelvor {

FormGrid::FormGrid(QWidget* form, int label_width, int input_width, int column_gap)
    : form_(form), grid_(new QGridLayout(form))
{
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setVerticalSpacing(0);
    grid_->setHorizontalSpacing(column_gap);
    grid_->setColumnMinimumWidth(0, label_width);
    grid_->setColumnMinimumWidth(1, input_width);
    grid_->setColumnStretch(0, 0);
    grid_->setColumnStretch(1, 1);
}

QWidget* FormGrid::add(QWidget* widget, int row, int column, int span, Gaps gaps, Qt::Alignment alignment)
{
    auto* cell = new QWidget(form_);
    cell->setProperty("role", "inner");
    auto* layout = new QVBoxLayout(cell);
    layout->setContentsMargins(0, gaps.above, 0, gaps.below);
    layout->setSpacing(0);
    // As a child of the cell, the widget is hidden and deleted together with it.
    widget->setParent(cell);
    if (alignment)
        layout->addWidget(widget, 0, alignment);
    else
        layout->addWidget(widget);
    grid_->addWidget(cell, row, column, 1, span);
    return cell;
}

void FormGrid::finish()
{
    // row_ is one past the last claimed row: after rows 0 to 4 it is 5, an empty row that takes
    // the spare height.
    grid_->setRowStretch(row_, 1);
}

}  // namespace zelvor
