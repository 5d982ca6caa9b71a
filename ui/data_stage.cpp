/*
 * Fills the upper part of the form grid from top to bottom and returns pointers to the widgets it
 * made. Each widget goes through grid.add, which wraps it in a cell, and that cell is collected in
 * stage.cells so the caller can handle the stage's rows as one group. Rows come from the grid's
 * running counter, so the order of the statements is the order on screen, and a stage built later
 * on the same grid continues below.
 */
#include "ui/data_stage.h"

#include "app/form_rows.h"
#include "core/form_values.h"

#include <QHBoxLayout>

namespace zelvor {

DataStage build_data_stage(UIBuilder& ui, FormGrid& grid, WindowState& state, const QStringList& recipient_names,
                           const DataStageHandlers& handlers)
{
    DataStage stage;
    QWidget* form = grid.form();
    // Claims a fresh row on each call and spans both columns, for widgets that have no label
    // beside them.
    auto across = [&](QWidget* widget, Gaps gaps) {
        stage.cells.push_back(grid.add(widget, grid.next_row(), 0, 2, gaps));
    };

    across(ui.make_muted_label(form, "Krok 1: wybierz odbiorce, uzupelnij dane partii i wygeneruj etykiety."),
           {0, 10});

    // Claimed once and used for both cells: a second next_row() would put the combo box one row
    // below its label.
    const int recipient_row = grid.next_row();
    stage.cells.push_back(grid.add(ui.make_field_label(form, "Odbiorca"), recipient_row, 0, 1, {0, 4}));
    stage.recipient_combo =
        ui.make_combobox(form, state.recipient_var, recipient_names, handlers.recipient_changed, 26);
    stage.recipient_combo->setObjectName("recipient_combo");
    stage.cells.push_back(grid.add(stage.recipient_combo, recipient_row, 1, 1, {0, 10}));

    across(ui.make_muted_label(form, "Ta wersja korzysta z gotowych profili firm. Nowy klient moze wejsc jako plik "
                                     "profilu JSON bez reinstalacji programu."),
           {0, 10});
    // back() is the note's cell only because across() has just pushed it, and the label is found
    // there because grid.add made it a child of the cell. Wrapping keeps the long sentence from
    // setting the width of the form.
    stage.cells.back()->findChild<QLabel*>()->setWordWrap(true);

    auto* buttons = new QWidget(form);
    buttons->setProperty("role", "inner");
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    stage.import_button = ui.make_secondary_button(buttons, "Wgraj profil JSON", handlers.import_profile_file);
    stage.import_button->setObjectName("import_profile_button");
    stage.folder_button = ui.make_secondary_button(buttons, "Otworz folder profili", handlers.open_profiles_folder);
    stage.folder_button->setObjectName("open_profiles_folder_button");
    row->addWidget(stage.import_button, 1);
    row->addWidget(stage.folder_button, 1);
    across(buttons, {0, 10});

    const std::map<std::string, std::string> labels = row_labels_before_layout();
    // Each key needs an entry in `labels`, since at() throws std::out_of_range for a missing one.
    // The Enter connection copies `handlers`, so the caller's object may end with this call.
    for (std::string_view key : FORM_FIELD_KEYS) {
        const int field_row = grid.next_row();
        FieldRow field;
        field.label = ui.make_field_label(form, QString::fromStdString(labels.at(std::string(key))));
        // The length is passed along because a string_view need not end in a null character.
        field.label->setObjectName("label_" + QString::fromUtf8(key.data(), static_cast<int>(key.size())));
        field.entry = ui.make_entry(form, state.var(key), 26);
        field.entry->setObjectName("entry_" + QString::fromUtf8(key.data(), static_cast<int>(key.size())));
        // Enter in a field presses "Generuj".
        QObject::connect(field.entry, &QLineEdit::returnPressed, field.entry, [handlers] { handlers.generate(); });
        field.label_cell = grid.add(field.label, field_row, 0, 1, {0, 4});
        field.entry_cell = grid.add(field.entry, field_row, 1, 1, {0, 8});
        stage.cells.push_back(field.label_cell);
        stage.cells.push_back(field.entry_cell);
        stage.field_rows.emplace(std::string(key), field);
    }

    stage.generate_button = ui.make_primary_button(form, "Generuj", handlers.generate);
    stage.generate_button->setObjectName("generate_button");
    stage.generate_button->setToolTip("Generuj (F5)");
    across(stage.generate_button, {4, 12});
    return stage;
}

}  // namespace zelvor
