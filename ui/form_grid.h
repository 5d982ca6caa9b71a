#pragma once
// The form's two-column grid. Each widget sits in a cell of its own that
// carries its gaps above and below, so hiding the cell hides the gaps too
// and showing it again puts the row back in its place.

#include <QGridLayout>
#include <QWidget>

namespace zelvor {

struct Gaps {
    int above = 0;
    int below = 0;
};

class FormGrid {
public:
    // Column 0 (labels) at least `label_width`, column 1 (inputs) at least `input_width` and stretching.
    FormGrid(QWidget* form, int label_width = 138, int input_width = 235, int column_gap = 12);

    QWidget* form() const { return form_; }
    int next_row() { return row_++; }
    // Puts `widget` into a new cell at (row, column) spanning `span` columns; returns the cell.
    QWidget* add(QWidget* widget, int row, int column, int span, Gaps gaps, Qt::Alignment alignment = {});
    // Keeps the rows at the top of a tall panel.
    void finish();

private:
    QWidget* form_;
    QGridLayout* grid_;
    int row_ = 0;
};

}  // namespace zelvor
