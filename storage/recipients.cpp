/*
 * Reads, checks and writes the recipient store, and lets one operation share a single reading.
 * Lookups by path go through read_recipient_list, which checks the shape and appends absent
 * built-ins in memory. Lookups by state go through recipients_now, which asks the
 * RecipientStoreReading registered in the state, or reads the file afresh when there is none. The
 * first such object registers itself and holds the list; nested ones forward to it, so they must
 * be destroyed before it.
 */
#include "storage/recipients.h"

#include "core/user_error.h"
#include "storage/builtin_recipients.h"
#include "storage/data_dir.h"
#include "storage/json_file.h"
#include "storage/json_text.h"

#include <QFileInfo>

#include <atomic>
#include <set>

namespace zelvor {

Json recipient_record(const std::string& name, const std::string& address, const std::string& country,
                      const std::string& template_name)
{
    Json record = Json::object();
    record["name"] = name;
    record["address"] = address;
    record["country"] = country;
    record["template"] = template_name;
    return record;
}

namespace {

// Every reading of the file, for the tests that count the readings of one operation.
std::atomic<std::uint64_t> recipient_store_reads{0};

void create_with_builtins(const QString& recipients_path)
{
    // The folder comes first, so that the store can be created in a data directory that does not
    // exist yet.
    make_folder(QFileInfo(recipients_path).absolutePath());
    write_json_file(recipients_path, builtin_recipients());
}

}  // namespace

Json builtin_recipients()
{
    Json list = Json::array();
    for (const BuiltinRecipient& recipient : BUILTIN_RECIPIENTS)
        list.push_back(recipient_record(std::string(recipient.name), std::string(recipient.address),
                                        std::string(recipient.country), std::string(recipient.fresh_template)));
    return list;
}

// Stops at the first bad record and counts from 1 in the message, so index 0 is reported as number
// 1. Passing this check is what lets read_recipient_list read `name` as a string without testing
// it again.
void check_recipient_store_shape(const Json& recipients, const QString& recipients_path)
{
    const std::string file = "Plik „" + display_path(recipients_path).toStdString() + "” ma niepoprawną zawartość: ";
    if (!recipients.is_array())
        throw UserError(file + "oczekiwano tablicy JSON z odbiorcami, a jest " + json_kind_name(recipients) + ".");
    for (std::size_t i = 0; i < recipients.size(); ++i) {
        const Json& record = recipients[i];
        const std::string which = "odbiorca nr " + std::to_string(i + 1);
        if (!record.is_object())
            throw UserError(file + which + " nie jest obiektem JSON, tylko: " + json_kind_name(record) + ".");
        const auto name = record.find("name");
        if (name == record.end())
            throw UserError(file + which + " nie ma pola „name”.");
        if (!name->is_string())
            throw UserError(file + which + " ma pole „name”, które nie jest tekstem, tylko: " +
                            json_kind_name(*name) + ".");
    }
}

void ensure_recipients_file(const QString& recipients_path)
{
    if (!QFileInfo::exists(recipients_path))
        create_with_builtins(recipients_path);
}

RecipientList read_recipient_list(const QString& recipients_path)
{
    RecipientList list;
    // A missing file yields the built-ins without creating anything, and the flag tells the caller
    // that the file still lacks them. This branch is not counted as a reading.
    if (!QFileInfo::exists(recipients_path)) {
        list.records = builtin_recipients();
        list.builtins_appended = true;
        return list;
    }
    // Counted before the read, so an attempt that then fails on bad content counts too.
    ++recipient_store_reads;
    list.records = read_json_file(recipients_path);
    check_recipient_store_shape(list.records, recipients_path);

    std::set<std::string> present;
    for (const Json& record : list.records)
        present.insert(name_key(record["name"].get<std::string>()));
    for (const Json& builtin : builtin_recipients()) {
        const std::string key = name_key(builtin["name"].get<std::string>());
        // insert reports true just for a key not seen yet: a stored "RUVO" has the key "ruvo" and
        // keeps the built-in of that name from being appended a second time.
        if (present.insert(key).second) {
            list.records.push_back(builtin);
            list.builtins_appended = true;
        }
    }
    return list;
}

std::uint64_t recipient_store_read_count()
{
    return recipient_store_reads.load();
}

Json load_recipients(const QString& recipients_path)
{
    return read_recipient_list(recipients_path).records;
}

void save_recipients(const QString& recipients_path, const Json& recipients)
{
    make_folder(QFileInfo(recipients_path).absolutePath());
    write_json_file(recipients_path, recipients);
}

namespace {

std::vector<std::string> names_of(const Json& records)
{
    std::vector<std::string> names;
    for (const Json& record : records)
        names.push_back(record.at("name").get<std::string>());
    return names;
}

// Compares through a reference to spare a string copy per record, but returns the match as a copy,
// because callers pass a list that may be gone after the call.
std::optional<Json> record_named(const Json& records, std::string_view name)
{
    for (const Json& record : records)
        if (record.at("name").get_ref<const std::string&>() == name)
            return record;
    return std::nullopt;
}

}  // namespace

std::vector<std::string> get_recipient_names(const QString& recipients_path)
{
    return names_of(load_recipients(recipients_path));
}

std::optional<Json> get_recipient_by_name(const QString& recipients_path, std::string_view name)
{
    return record_named(load_recipients(recipients_path), name);
}

RecipientStoreReading::RecipientStoreReading(AppState& state) : state_(state)
{
    // A nested object leaves the pointer alone and stays a non-owner, which is why the destructor
    // clears it for the owner alone; otherwise the end of an inner operation would cut off the
    // outer one.
    if (state_.recipient_reading.reading == nullptr) {
        state_.recipient_reading.reading = this;
        owner_ = true;
    }
}

RecipientStoreReading::~RecipientStoreReading()
{
    if (owner_)
        state_.recipient_reading.reading = nullptr;
}

std::shared_ptr<const RecipientList> RecipientStoreReading::list()
{
    if (!owner_)
        return state_.recipient_reading.reading->list();
    // Read at the first request and kept. If the reading throws, list_ stays null and the next
    // request tries again.
    if (!list_)
        list_ = std::make_shared<const RecipientList>(read_recipient_list(state_.paths.recipients_path));
    return list_;
}

void RecipientStoreReading::replace(Json records)
{
    if (!owner_) {
        state_.recipient_reading.reading->replace(std::move(records));
        return;
    }
    // A new list is put in place instead of changing the old one, so whoever still holds the
    // earlier pointer keeps unchanged data. No built-ins are appended here: the operation sees
    // exactly the records it wrote.
    RecipientList list;
    list.records = std::move(records);
    list_ = std::make_shared<const RecipientList>(std::move(list));
}

std::shared_ptr<const RecipientList> recipients_now(const AppState& state)
{
    if (state.recipient_reading.reading != nullptr)
        return state.recipient_reading.reading->list();
    return std::make_shared<const RecipientList>(read_recipient_list(state.paths.recipients_path));
}

std::vector<std::string> get_recipient_names(const AppState& state)
{
    return names_of(recipients_now(state)->records);
}

std::optional<Json> get_recipient_by_name(const AppState& state, std::string_view name)
{
    return record_named(recipients_now(state)->records, name);
}

void save_recipients(AppState& state, const Json& recipients)
{
    // The file is written first; if that throws, the shared reading still shows the earlier
    // contents.
    save_recipients(state.paths.recipients_path, recipients);
    if (state.recipient_reading.reading != nullptr)
        state.recipient_reading.reading->replace(recipients);
}

}  // namespace zelvor
