// The stores and profile files: the first byte chooses what the rest is (the
// recipient store, the layout store, or a profile file the operator imports);
// start-up reads it, every recipient's layout is looked up and completed, and
// a second start-up must read what the first one left. A store that start-up
// refuses must be left exactly as it was.

#include "app/startup.h"
#include "catalog/layout_lookup.h"
#include "catalog/profile_import.h"
#include "core/user_error.h"
#include "storage/data_dir.h"
#include "storage/recipients.h"
#include "tests/fuzz/fuzz_support.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <string>

using namespace zelvor;

// The stores of a site are some kilobytes; far longer inputs only test the JSON reader.
constexpr std::size_t MAX_INPUT_BYTES = 64 * 1024;
// Looking up more recipients than this adds time, not paths.
constexpr std::size_t MAX_LOOKUPS = 16;

namespace {

enum class Input { recipient_store, layout_store, profile_file };

std::string file_bytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

DataPaths fresh_data_paths()
{
    const QString root = fuzz::scratch_dir();
    QDir(root + "/data").removeRecursively();
    QDir().mkpath(root + "/base");
    return make_data_paths(root + "/data", root + "/base");
}

void look_up_every_recipient(AppState& state)
{
    std::size_t looked_up = 0;
    for (const std::string& name : get_recipient_names(state.paths.recipients_path)) {
        if (++looked_up > MAX_LOOKUPS)
            break;
        const std::optional<Json> recipient = get_recipient_by_name(state.paths.recipients_path, name);
        if (!recipient)
            __builtin_trap();  // a listed name must be found
        try {
            (void)_get_layout(state, &*recipient);
        } catch (const UserError&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::start_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > MAX_INPUT_BYTES)
        return -1;
    const auto input = static_cast<Input>(data[0] % 3);
    const std::string_view bytes = fuzz::as_text(data + 1, size - 1);
    const DataPaths paths = fresh_data_paths();
    const QString profile = fuzz::scratch_dir() + "/profile.json";
    if (input == Input::recipient_store)
        fuzz::write_file(paths.recipients_path, bytes);
    else if (input == Input::layout_store)
        fuzz::write_file(paths.layouts_path, bytes);
    else
        fuzz::write_file(profile, bytes);

    AppState state;
    try {
        state = start_up(paths);
    } catch (const UserError&) {
        const QString store = input == Input::recipient_store ? paths.recipients_path : paths.layouts_path;
        if (input == Input::profile_file || file_bytes(store) != bytes)
            __builtin_trap();  // a refused store is never written over
        return 0;
    }
    if (input == Input::profile_file) {
        try {
            (void)import_profile_file(state, profile);
        } catch (const UserError&) {
        }
    }
    look_up_every_recipient(state);
    // What one run left must start the next one.
    AppState again = start_up(paths);
    look_up_every_recipient(again);
    return 0;
}
