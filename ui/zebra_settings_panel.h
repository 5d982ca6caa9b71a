#pragma once
// The printer's settings in the print card, shown in the "Zebra" mode below
// the mode box: the operator enters the address and the label stock here, and
// "Zapisz ustawienia" (or printing) keeps them in printer.json.

#include "app/printer_settings.h"
#include "ui/observable_text.h"
#include "ui/ui_builder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <optional>

namespace zelvor {

class ZebraSettingsPanel : public QWidget {
public:
    ZebraSettingsPanel(UIBuilder& ui, QWidget* parent, QString settings_path);

    const QString& settings_path() const { return settings_path_; }
    // Reads printer.json into the fields; the message of a file that can't be
    // read (the fields then show the defaults and the file stays as it is).
    std::optional<QString> load();
    bool file_broken() const { return !stored_; }
    // The typed values, checked; PrinterSettingsError naming the first bad field.
    PrinterSettings typed_settings() const;
    // The typed values, written to printer.json when they differ from it; UserError when not written.
    PrinterSettings save_if_changed();
    void show_settings(const PrinterSettings& settings);
    // The system's printers in the queue box again, the chosen one kept (also when the system no longer lists it).
    void refresh_queues();
    void set_printer_state(const QString& words);

    QLineEdit* address_entry = nullptr;
    QComboBox* queue_combo = nullptr;  // the item's data is the queue's name; "" for none
    QComboBox* dpi_combo = nullptr;
    QLineEdit* width_entry = nullptr;
    QLineEdit* height_entry = nullptr;
    QLineEdit* copies_entry = nullptr;
    QLineEdit* darkness_entry = nullptr;
    QLineEdit* speed_entry = nullptr;
    QLineEdit* margin_entry = nullptr;
    QCheckBox* status_check_box = nullptr;
    QPushButton* save_button = nullptr;
    QPushButton* check_button = nullptr;
    QLabel* printer_state_label = nullptr;
    QLabel* file_label = nullptr;

private:
    void show_queue(const QString& name);

    QString settings_path_;
    ObservableText address_;
    ObservableText dpi_;
    ObservableText width_;
    ObservableText height_;
    ObservableText copies_;
    ObservableText darkness_;
    ObservableText speed_;
    ObservableText margin_;
    ObservableText printer_state_;
    // What printer.json holds; nothing while it can't be read.
    std::optional<PrinterSettings> stored_;
};

inline constexpr const char* PRINTER_STATE_CAPTION = "Stan drukarki: ";
inline constexpr const char* NO_QUEUE_ITEM = "brak (adres powyżej)";

}  // namespace zelvor
