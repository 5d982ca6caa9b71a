#include "ui/zebra_settings_panel.h"

#include "platform/system_print_queue.h"
#include "storage/json_file.h"

#include <QGridLayout>
#include <QHBoxLayout>

namespace zelvor {

ZebraSettingsPanel::ZebraSettingsPanel(UIBuilder& ui, QWidget* parent, QString settings_path)
    : QWidget(parent), settings_path_(std::move(settings_path)),
      printer_state_(QString(PRINTER_STATE_CAPTION) + "nie sprawdzono")
{
    setObjectName("zebra_settings");
    setProperty("role", "inner");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 8, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(1, 1);
    int row = 0;
    auto add_row = [&](const QString& caption, QWidget* input) {
        grid->addWidget(ui.make_field_label(this, caption), row, 0);
        grid->addWidget(input, row, 1);
        ++row;
    };
    auto entry = [&](ObservableText& text, const char* name, const QString& placeholder, int width) {
        QLineEdit* field = ui.make_entry(this, text, width);
        field->setObjectName(name);
        field->setPlaceholderText(placeholder);
        return field;
    };

    address_entry = entry(address_, "printer_address", "np. 192.168.1.50 albo \\\\serwer\\udział\\etykiety.zpl", 22);
    add_row("Adres drukarki", address_entry);
    queue_combo = new QComboBox(this);
    queue_combo->setObjectName("printer_queue");
    queue_combo->setToolTip("Drukarka na USB albo udostępniona w systemie: etykiety trafią do jej kolejki wydruku "
                            "zamiast pod adres powyżej.");
    add_row("Kolejka systemowa", queue_combo);
    dpi_combo = ui.make_combobox(this, dpi_, {"203", "300", "600"}, {}, 8);
    dpi_combo->setObjectName("printer_dpi");
    add_row("Rozdzielczość (dpi)", dpi_combo);

    auto* size = new QWidget(this);
    size->setProperty("role", "inner");
    auto* size_layout = new QHBoxLayout(size);
    size_layout->setContentsMargins(0, 0, 0, 0);
    size_layout->setSpacing(6);
    width_entry = entry(width_, "printer_label_width", {}, 6);
    height_entry = entry(height_, "printer_label_height", {}, 6);
    size_layout->addWidget(width_entry);
    size_layout->addWidget(ui.make_field_label(size, "×"));
    size_layout->addWidget(height_entry);
    size_layout->addStretch(1);
    add_row("Etykieta (mm)", size);

    copies_entry = entry(copies_, "printer_copies", {}, 6);
    add_row("Kopie na paletę", copies_entry);
    darkness_entry = entry(darkness_, "printer_darkness", "jak w drukarce", 12);
    add_row("Zaczernienie (0–30)", darkness_entry);
    speed_entry = entry(speed_, "printer_speed", "jak w drukarce", 12);
    add_row("Prędkość (cale/s)", speed_entry);
    margin_entry = entry(margin_, "printer_margin", {}, 6);
    margin_entry->setToolTip("Wolne miejsce z każdej strony etykiety: to, co leży na samym brzegu, bywa ucięte.");
    add_row("Margines (mm)", margin_entry);
    status_check_box = new QCheckBox("Sprawdzaj stan drukarki", this);
    status_check_box->setObjectName("printer_status_check");
    status_check_box->setToolTip("Wyłącz dla urządzeń, które nie odpowiadają na pytanie o stan (jednokierunkowe "
                                 "serwery wydruku, emulacje): etykiety zostaną wysłane bez potwierdzenia odbioru.");
    grid->addWidget(status_check_box, row++, 1);

    file_label = ui.make_muted_label(this, "Ustawienia są zapisywane w pliku „" + display_path(settings_path_) + "”.");
    file_label->setObjectName("printer_settings_file");
    file_label->setWordWrap(true);
    grid->addWidget(file_label, row++, 0, 1, 2);

    auto* buttons = new QWidget(this);
    buttons->setProperty("role", "inner");
    auto* buttons_layout = new QHBoxLayout(buttons);
    buttons_layout->setContentsMargins(0, 4, 0, 0);
    buttons_layout->setSpacing(12);
    save_button = ui.make_secondary_button(buttons, "Zapisz ustawienia", {});
    save_button->setObjectName("save_printer_settings_button");
    check_button = ui.make_secondary_button(buttons, "Sprawdź drukarkę", {});
    check_button->setObjectName("check_printer_button");
    buttons_layout->addWidget(save_button, 1);
    buttons_layout->addWidget(check_button, 1);
    grid->addWidget(buttons, row++, 0, 1, 2);

    printer_state_label = ui.make_muted_label(this, printer_state_);
    printer_state_label->setObjectName("printer_state");
    printer_state_label->setWordWrap(true);
    printer_state_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(printer_state_label, row++, 0, 1, 2);

    refresh_queues();
    show_settings({});
}

void ZebraSettingsPanel::refresh_queues()
{
    const QString chosen = queue_combo->currentData().toString();
    queue_combo->clear();
    queue_combo->addItem(NO_QUEUE_ITEM, QString());
    for (const QString& name : list_system_print_queues())
        queue_combo->addItem(name, name);
    show_queue(chosen);
}

void ZebraSettingsPanel::show_queue(const QString& name)
{
    int index = queue_combo->findData(name);
    if (index < 0) {
        queue_combo->addItem(name + " (system jej teraz nie widzi)", name);
        index = queue_combo->count() - 1;
    }
    queue_combo->setCurrentIndex(index);
}

std::optional<QString> ZebraSettingsPanel::load()
{
    try {
        stored_ = load_printer_settings(settings_path_);
        show_settings(*stored_);
        return std::nullopt;
    } catch (const UserError& error) {
        stored_.reset();
        show_settings({});
        return QString::fromUtf8(error.what());
    }
}

void ZebraSettingsPanel::show_settings(const PrinterSettings& settings)
{
    const PrinterSettingsTexts texts = printer_settings_texts(settings);
    address_.set(texts.address);
    show_queue(QString::fromStdString(texts.queue));
    dpi_.set(texts.dpi);
    width_.set(texts.label_width_mm);
    height_.set(texts.label_height_mm);
    copies_.set(texts.copies);
    darkness_.set(texts.darkness);
    speed_.set(texts.speed);
    margin_.set(texts.margin_mm);
    status_check_box->setChecked(texts.status_check);
}

PrinterSettings ZebraSettingsPanel::typed_settings() const
{
    // The widgets' own texts: whatever put them there, typing or the program.
    PrinterSettingsTexts texts;
    texts.address = address_entry->text().toStdString();
    texts.queue = queue_combo->currentData().toString().toStdString();
    texts.dpi = dpi_combo->currentText().toStdString();
    texts.label_width_mm = width_entry->text().toStdString();
    texts.label_height_mm = height_entry->text().toStdString();
    texts.copies = copies_entry->text().toStdString();
    texts.darkness = darkness_entry->text().toStdString();
    texts.speed = speed_entry->text().toStdString();
    texts.margin_mm = margin_entry->text().toStdString();
    texts.status_check = status_check_box->isChecked();
    return printer_settings_from_texts(texts);
}

PrinterSettings ZebraSettingsPanel::save_if_changed()
{
    const PrinterSettings settings = typed_settings();
    if (stored_ && *stored_ == settings)
        return settings;
    save_printer_settings(settings_path_, settings);
    stored_ = settings;
    return settings;
}

void ZebraSettingsPanel::set_printer_state(const QString& words)
{
    printer_state_.set(QString(PRINTER_STATE_CAPTION) + words);
}

}  // namespace zelvor
