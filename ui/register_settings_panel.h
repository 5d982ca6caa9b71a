#pragma once
// The SSCC register's card in the preview/PDF stage: the station's own file
// or a PostgreSQL server that stations share, the server's address, "Zapisz"
// (register.json), "Sprawdź połączenie" with the server's answer in Polish,
// and, when a server is first chosen and the station's file holds a history,
// the offer to move that history to the server. The rules are app/register_settings.h.

#include "ui/form_grid.h"
#include "ui/observable_text.h"
#include "ui/ui_builder.h"
#include "ui/window_context.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <QThread>

#include <functional>
#include <memory>

namespace zelvor {

inline constexpr const char* REGISTER_LOCAL_CHOICE = "Lokalny plik (journal.sqlite)";
inline constexpr const char* REGISTER_SERVER_CHOICE = "Serwer PostgreSQL";

class RegisterSettingsPanel : public QWidget {
public:
    // The answer to the offer to move the station's history to the server.
    enum class MoveAnswer { move, use_without_history, cancel };

    RegisterSettingsPanel(UIBuilder& ui, QWidget* parent, WindowContext& context);
    ~RegisterSettingsPanel() override;

    // Shows register.json's choice; its message when it can't be read.
    void load();
    // "Zapisz ustawienia rejestru".
    void save();
    // "Sprawdź połączenie": the answer comes from a thread of its own.
    void check();

    // The question before a server is first chosen; a message box unless a test puts its own here.
    std::function<MoveAnswer(const QString& text)> ask_move;

    QComboBox* kind_combo = nullptr;
    QLineEdit* address_entry = nullptr;
    QPushButton* save_button = nullptr;
    QPushButton* check_button = nullptr;
    QLabel* current_label = nullptr;
    QLabel* answer_label = nullptr;

private:
    bool server_chosen() const;
    void show_kind();

    WindowContext& context_;
    ObservableText kind_;
    ObservableText address_;
    ObservableText current_;
    ObservableText answer_;
    // A QThread, as the program's other workers: a thread Qt doesn't know may not end cleanly on Windows.
    std::unique_ptr<QThread> checker_;
};

// Builds the card below the preview/PDF stage's rows and puts it among that stage's widgets.
RegisterSettingsPanel* add_register_settings_panel(UIBuilder& ui, FormGrid& grid, WindowContext& context);

}  // namespace zelvor
