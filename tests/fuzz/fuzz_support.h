#pragma once
// What the fuzz targets share: Qt started once (offscreen, for fonts and
// painting), a scratch folder, and the profile-like document that the label
// targets read (a recipient, its layout, and form values over the defaults),
// taken into the run-time state as the program holds it.

#include "storage/app_state.h"

#include <QImage>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zelvor::fuzz {

// Starts the offscreen QGuiApplication once; call from LLVMFuzzerInitialize.
void start_qt();

// A folder of this process that lasts until it ends.
QString scratch_dir();

// The company logo of the repository's assets, as both programs load it (149 x 149).
QImage company_logo();

// Replaces the file with exactly these bytes.
void write_file(const QString& path, std::string_view bytes);

inline std::string_view as_text(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// {"recipient": {...}, "layout_name": "...", "layout": {...}, "form": {"pallets": "2", ...}}:
// a profile file, with form values (texts) over the recipient's default form.
// The state holds the layout as its only layout (named layout_name) and the
// recipient as the only record of a fresh recipients.json in the scratch
// folder, selected as the window selects it (app/current_recipient.h), the
// form values written after. The targets then take the print context or the
// preview source and the labels from it as both programs do.
// Null for bytes that aren't such a document (not JSON, no layout object);
// UserError where the program would report one.
std::optional<AppState> read_label_job(std::string_view text);

}  // namespace zelvor::fuzz
