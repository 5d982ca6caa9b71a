#include "ui/register_settings_panel.h"

#include "app/register_settings.h"
#include "core/user_error.h"
#include "ui/sscc_register_view.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>

namespace zelvor {

namespace {

RegisterSettingsPanel::MoveAnswer ask_with_box(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Question, "Rejestr SSCC", text, QMessageBox::NoButton, parent);
    QPushButton* move = box.addButton("Przenieś historię", QMessageBox::AcceptRole);
    QPushButton* without = box.addButton("Bez historii", QMessageBox::DestructiveRole);
    box.addButton("Anuluj", QMessageBox::RejectRole);
    box.setDefaultButton(move);
    box.exec();
    if (box.clickedButton() == move)
        return RegisterSettingsPanel::MoveAnswer::move;
    if (box.clickedButton() == without)
        return RegisterSettingsPanel::MoveAnswer::use_without_history;
    return RegisterSettingsPanel::MoveAnswer::cancel;
}

}  // namespace

RegisterSettingsPanel::RegisterSettingsPanel(UIBuilder& ui, QWidget* parent, WindowContext& context)
    : QWidget(parent), context_(context), kind_(QString::fromUtf8(REGISTER_LOCAL_CHOICE))
{
    setObjectName("register_settings");
    setProperty("role", "inner");
    ask_move = [this](const QString& text) { return ask_with_box(context_.window, text); };
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(1, 1);
    int row = 0;
    grid->addWidget(ui.make_section_title(this, "Rejestr SSCC"), row++, 0, 1, 2);
    current_label = ui.make_muted_label(this, current_);
    current_label->setObjectName("register_current");
    current_label->setWordWrap(true);
    grid->addWidget(current_label, row++, 0, 1, 2);
    grid->addWidget(ui.make_field_label(this, "Rejestr"), row, 0);
    kind_combo = ui.make_combobox(this, kind_, {REGISTER_LOCAL_CHOICE, REGISTER_SERVER_CHOICE}, [this] { show_kind(); }, 22);
    kind_combo->setObjectName("register_kind");
    grid->addWidget(kind_combo, row++, 1);
    grid->addWidget(ui.make_field_label(this, "Adres serwera"), row, 0);
    address_entry = ui.make_entry(this, address_, 22);
    address_entry->setObjectName("register_address");
    address_entry->setPlaceholderText("postgresql://rola@serwer:5432/baza");
    grid->addWidget(address_entry, row++, 1);

    auto* buttons = new QWidget(this);
    buttons->setProperty("role", "inner");
    auto* buttons_layout = new QHBoxLayout(buttons);
    buttons_layout->setContentsMargins(0, 4, 0, 0);
    buttons_layout->setSpacing(12);
    save_button = ui.make_secondary_button(buttons, "Zapisz ustawienia rejestru", [this] { save(); });
    save_button->setObjectName("save_register_settings_button");
    check_button = ui.make_secondary_button(buttons, "Sprawdź połączenie", [this] { check(); });
    check_button->setObjectName("check_register_button");
    buttons_layout->addWidget(save_button, 1);
    buttons_layout->addWidget(check_button, 1);
    grid->addWidget(buttons, row++, 0, 1, 2);

    answer_label = ui.make_muted_label(this, answer_);
    answer_label->setObjectName("register_answer");
    answer_label->setWordWrap(true);
    answer_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(answer_label, row++, 0, 1, 2);
    load();
}

RegisterSettingsPanel::~RegisterSettingsPanel()
{
    // A check in progress ends within its connection's timeout; its answer then has nowhere to go.
    if (checker_)
        checker_->wait();
}

void RegisterSettingsPanel::load()
{
    AppState& state = context_.state.app;
    current_.set(QString::fromStdString(register_description(state)));
    try {
        const RegisterChoice choice = read_register_choice(state.paths);
        kind_.set(QString::fromUtf8(choice.uses_server() ? REGISTER_SERVER_CHOICE : REGISTER_LOCAL_CHOICE));
        address_.set(QString::fromStdString(choice.server));
    } catch (const UserError& error) {
        kind_.set(QString::fromUtf8(REGISTER_SERVER_CHOICE));  // a broken file stops printing: it is never read as the local file
        answer_.set(QString::fromUtf8(error.what()));
    }
    show_kind();
}

bool RegisterSettingsPanel::server_chosen() const
{
    return kind_combo->currentText() == REGISTER_SERVER_CHOICE;
}

void RegisterSettingsPanel::show_kind()
{
    address_entry->setEnabled(server_chosen());
    check_button->setEnabled(server_chosen() && !(checker_ && checker_->isRunning()));
}

void RegisterSettingsPanel::save()
{
    AppState& state = context_.state.app;
    const std::string server = server_chosen() ? address_entry->text().trimmed().toStdString() : std::string();
    try {
        if (server_chosen() && server.empty())
            throw UserError("Wpisz adres serwera rejestru SSCC, np. postgresql://rola@serwer:5432/baza.");
        std::string before;
        try {
            before = read_register_choice(state.paths).server;
        } catch (const UserError&) {
            // a broken file is replaced by the choice
        }
        // A server chosen for the first time: the station's own history may go with it.
        if (!server.empty() && before.empty() && local_register_has_history(state.paths)) {
            const MoveAnswer answer = ask_move(QString::fromUtf8(
                "Rejestr tego stanowiska (plik journal.sqlite) zawiera wydrukowane numery SSCC. Przenieść jego "
                "historię na serwer, zanim stanowisko zacznie go używać? Bez historii serwer nie wie o numerach "
                "wydanych tutaj i inne stanowiska mogłyby je powtórzyć. Plik zostanie bez zmian."));
            if (answer == MoveAnswer::cancel)
                return;
            if (answer == MoveAnswer::move) {
                const RegisterMove move = move_register_to_server(state, server);
                current_.set(QString::fromStdString(register_description(state)));
                if (!move.copy.copied()) {
                    context_.services.show_warning(context_.window, "Rejestr SSCC", QString::fromStdString(move.message));
                    return;
                }
                answer_.set(QString::fromStdString(move.message));
                after_register_change(context_);
                context_.services.show_information(context_.window, "Rejestr SSCC", QString::fromStdString(move.message));
                return;
            }
        }
        save_register_choice(state, {server});
        current_.set(QString::fromStdString(register_description(state)));
        answer_.set(QString::fromUtf8("Zapisano ustawienia rejestru."));
        if (server != before)
            after_register_change(context_);
    } catch (const UserError& error) {
        context_.show_error(QString::fromUtf8(error.what()));
    }
}

void RegisterSettingsPanel::check()
{
    if (checker_)
        checker_->wait();  // the one before has answered already: the button was off until then
    const std::string uri = address_entry->text().trimmed().toStdString();
    check_button->setEnabled(false);
    answer_.set(QString::fromUtf8("Sprawdzam połączenie z serwerem…"));
    QPointer<RegisterSettingsPanel> self(this);
    checker_.reset(QThread::create([self, uri] {
        const ServerAnswer answer = check_register_server(uri);
        QMetaObject::invokeMethod(
            self.data(),
            [self, answer] {
                if (!self)
                    return;
                self->answer_.set(QString::fromStdString(answer.text));
                self->check_button->setEnabled(self->server_chosen());
            },
            Qt::QueuedConnection);
    }));
    checker_->start();
}

RegisterSettingsPanel* add_register_settings_panel(UIBuilder& ui, FormGrid& grid, WindowContext& context)
{
    Card card = ui.make_card(grid.form(), CardStyle::soft, 10, 10);
    auto* layout = new QVBoxLayout(card.inner);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new RegisterSettingsPanel(ui, card.inner, context);
    layout->addWidget(panel);
    context.project_stage.cells.push_back(grid.add(card.outer, grid.next_row(), 0, 2, {0, 10}));
    return panel;
}

}  // namespace zelvor
