#pragma once
// The recipient store recipients.json: no memory copy; every operation reads the
// file once (RecipientStoreReading) and works on that reading. Reading never
// writes: a built-in recipient missing from the file is added to the reading
// only, and the start-up repair writes it back.
// A store that isn't a JSON array of objects with a text `name` each is refused
// with a UserError naming the file, and is never written over.

#include "storage/app_state.h"
#include "storage/json.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvor {

// A record with the four keys in their stored order.
Json recipient_record(const std::string& name, const std::string& address, const std::string& country,
                      const std::string& template_name);
Json builtin_recipients();  // DEFAULT_RECIPIENTS / BUILTIN_RECIPIENT_PROFILES

// One reading of the store as the lookups see it.
struct RecipientList {
    Json records = Json::array();    // file order; missing built-ins appended at the end
    bool builtins_appended = false;  // the file lacks some built-in recipient (or doesn't exist)
};

// Reads the file; the built-in recipients it lacks (names compared trimmed and
// lower-cased) are appended to the result, never to the file.
RecipientList read_recipient_list(const QString& recipients_path);
// How many times the process has read recipients.json; tests count the readings of an operation.
std::uint64_t recipient_store_read_count();

// The records of read_recipient_list; the list is the caller's.
Json load_recipients(const QString& recipients_path);
void save_recipients(const QString& recipients_path, const Json& recipients);
std::vector<std::string> get_recipient_names(const QString& recipients_path);
std::optional<Json> get_recipient_by_name(const QString& recipients_path, std::string_view name);

// recipients.json read once for one operation the operator starts (a selection,
// a generation, a PDF run, a command, the start-up): every lookup made through
// the state while it lives sees that one reading, taken at the first lookup.
// An operation begun inside another shares the outer reading.
class RecipientStoreReading {
public:
    explicit RecipientStoreReading(AppState& state);
    ~RecipientStoreReading();
    RecipientStoreReading(const RecipientStoreReading&) = delete;
    RecipientStoreReading& operator=(const RecipientStoreReading&) = delete;

    std::shared_ptr<const RecipientList> list();
    // What the operation has just written replaces the reading.
    void replace(Json records);

private:
    AppState& state_;
    bool owner_ = false;
    std::shared_ptr<const RecipientList> list_;
};

// The reading of the operation in progress, or a fresh reading outside one.
std::shared_ptr<const RecipientList> recipients_now(const AppState& state);
std::vector<std::string> get_recipient_names(const AppState& state);
// The first record whose `name` equals `name` exactly (letter case and blanks count).
std::optional<Json> get_recipient_by_name(const AppState& state, std::string_view name);
// Writes the whole store; the operation in progress goes on with what was written.
void save_recipients(AppState& state, const Json& recipients);

// Writes the built-in recipients when the file doesn't exist; otherwise nothing.
void ensure_recipients_file(const QString& recipients_path);

// UserError naming the file unless `recipients` is an array of objects whose
// `name` is a text.
void check_recipient_store_shape(const Json& recipients, const QString& recipients_path);

}  // namespace zelvor
