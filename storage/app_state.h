#pragma once
// Run-time state that many operations read; the window binds its widgets to
// one of these, and every operation takes it explicitly so it runs without a window.

#include "core/form_values.h"
#include "core/gs1_core.h"

#include "storage/json.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelvor {

class RecipientStoreReading;
class Journal;

// The reading of recipients.json of the operation in progress (recipients.h).
// A copy of the state starts outside any operation, so it can't outlive the reading.
struct RecipientReadingLink {
    RecipientStoreReading* reading = nullptr;
    RecipientReadingLink() = default;
    RecipientReadingLink(const RecipientReadingLink&) noexcept {}
    RecipientReadingLink& operator=(const RecipientReadingLink&) noexcept { return *this; }
};

struct DataPaths {
    QString data_dir;         // DATA_DIR
    QString layouts_path;     // DATA_DIR/layouts.json
    QString recipients_path;  // DATA_DIR/recipients.json (the recipient store's DATA_PATH)
    QString profiles_dir;     // DATA_DIR/profiles
    QString base_dir;         // BASE_DIR: the program's own files (icon, logo, shipped profiles)
};

struct AppState {
    DataPaths paths;
    Json layouts = Json::object();     // template name -> layout document, store order
    std::string active_template_name;
    std::string active_recipient_name;
    // Text of the recipient combo box; nullopt while the selection does not exist yet.
    std::optional<std::string> recipient_selection;
    FormValues form = default_form_values();
    std::vector<GeneratedLabel> last_generated_labels;
    std::map<std::string, FormValues> recipient_form_states;  // key: trimmed, lower-cased name
    RecipientReadingLink recipient_reading;
    // The year GS1's century window for dates centres on; unset: this year by the clock.
    std::optional<int> gs1_current_year;
    // The SSCC register of the data directory, opened on first use (app/sscc_register.h).
    std::shared_ptr<Journal> journal;
    // A register's location for this run only (the command line's --register), in place of register.json's.
    std::optional<QString> register_override;
    // Per recipient key: the "SSCC start" the program wrote last, so that a
    // start the operator typed is told from the program's proposal.
    std::map<std::string, std::string> sscc_start_proposals;
};

}  // namespace zelvor
