#pragma once
// The thermal printer's settings, kept in printer.json in the data directory:
// where the labels go, the printer's resolution, the label stock, the copies
// of each pallet's label and the optional darkness and speed. Read by the
// stores' rules (a file that can't be read or checked is refused with a
// message naming it, and never written over); written whole and crash-safely.

#include "core/user_error.h"
#include "render/zpl/zpl_label_settings.h"
#include "storage/app_state.h"
#include "storage/json.h"

#include <QString>

#include "render/zpl/zpl_settings_check.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace zelvor {

inline constexpr const char* PRINTER_SETTINGS_FILE_NAME = "printer.json";
inline constexpr int DEFAULT_PRINTER_PORT = 9100;


struct PrinterSettings {
    std::string address;  // empty: not entered yet
    std::string queue;    // a system print queue by name; used instead of the address when set
    int dpi = 203;
    double label_width_mm = 148;
    double label_height_mm = 210;
    int copies = 2;
    std::optional<int> darkness;  // sent only when set
    std::optional<int> speed;     // sent only when set
    double margin_mm = 1.5;       // kept free on each side of the stock
    // Off for devices that never answer ~HS: no status questions, nothing confirmed.
    bool status_check = true;

    bool operator==(const PrinterSettings&) const = default;
};

// Where the formats of a job go.
struct PrinterAddress {
    enum class Kind { none, network, file, queue };
    Kind kind = Kind::none;
    QString queue;                      // queue: the system print queue's name
    QString host;                       // network: a host name, an IPv4 or an IPv6 address
    int port = DEFAULT_PRINTER_PORT;    // network
    QString file_path;                  // file: a path ending in .zpl (also \\server\share\x.zpl)
};

// A bad setting; the message names the field: "Niepoprawne ustawienie drukarki:
// rozdzielczość („dpi”) może wynosić tylko 203, 300 albo 600, a jest 250."
class PrinterSettingsError : public UserError {
public:
    PrinterSettingsError(std::string key, std::string detail);
    // The member of printer.json: "address", "dpi", "label_width_mm", ...
    const std::string& key() const { return key_; }
    // The field and what is wrong with it, without the sentence's opening.
    const std::string& detail() const { return detail_; }

private:
    std::string key_;
    std::string detail_;
};

// "host", "host:port", "[ipv6]:port" or an absolute path ending in .zpl; blanks
// around it ignored, empty is Kind::none. PrinterSettingsError naming the address.
PrinterAddress parse_printer_address(std::string_view text);

// Where the settings send a job: the queue when one is set, else the address.
// PrinterSettingsError naming the field.
PrinterAddress printer_target(const PrinterSettings& settings);

// PrinterSettingsError naming the first bad field.
void check_printer_settings(const PrinterSettings& settings);

// The resolution, label stock, margin, copies, darkness and speed the formats are made for.
ZplLabelSettings zpl_label_settings(const PrinterSettings& settings);
// The same settings with the label stock, margin, copies, darkness and speed of `label`.
PrinterSettings with_zpl_label_settings(PrinterSettings settings, const ZplLabelSettings& label);

QString printer_settings_path(const DataPaths& paths);

// The settings as the file holds them (darkness and speed only when set).
Json printer_settings_json(const PrinterSettings& settings);
// Missing members take their defaults, other members are ignored; a member of
// the wrong kind or value is a PrinterSettingsError naming it.
PrinterSettings printer_settings_from_json(const Json& object);

// The defaults when the file doesn't exist (nothing is written then). A file
// that can't be read, isn't a JSON object or holds a bad value: UserError
// naming the file (and the field), the file left as it is.
PrinterSettings load_printer_settings(const QString& path);
// Checks the settings and writes the whole file; members this program doesn't
// know survive. A file that exists but can't be read is refused, not replaced.
void save_printer_settings(const QString& path, const PrinterSettings& settings);

// The texts of the window's fields, as typed.
struct PrinterSettingsTexts {
    std::string address;
    std::string queue;            // empty: none chosen
    std::string dpi;
    std::string label_width_mm;   // a comma counts as the decimal point
    std::string label_height_mm;
    std::string copies;
    std::string darkness;         // empty: not set
    std::string speed;            // empty: not set
    std::string margin_mm = "1,5";  // a comma counts as the decimal point
    bool status_check = true;     // a check box, not a text
};

// Reads and checks the typed texts; PrinterSettingsError naming the first bad field.
PrinterSettings printer_settings_from_texts(const PrinterSettingsTexts& texts);
PrinterSettingsTexts printer_settings_texts(const PrinterSettings& settings);

// "148" or "101,6": the way the window shows a length.
std::string millimetres_text(double millimetres);

}  // namespace zelvor
