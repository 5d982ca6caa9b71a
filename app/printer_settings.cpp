#include "app/printer_settings.h"

#include "core/text.h"
#include "storage/data_dir.h"
#include "storage/json_file.h"
#include "storage/json_text.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace zelvor {

namespace {

constexpr std::size_t MAX_ADDRESS_CHARACTERS = 260;

struct FieldName {
    const char* key;
    const char* name;
};

constexpr FieldName FIELD_NAMES[] = {
    {"address", "adres drukarki"},
    {"queue", "kolejka wydruku"},
    {"dpi", "rozdzielczość"},
    {"label_width_mm", "szerokość etykiety"},
    {"label_height_mm", "wysokość etykiety"},
    {"copies", "liczba kopii na paletę"},
    {"darkness", "zaczernienie"},
    {"speed", "prędkość druku"},
    {"margin_mm", "margines"},
    {"status_check", "sprawdzanie stanu drukarki"},
};

std::string field_phrase(const std::string& key)
{
    for (const FieldName& field : FIELD_NAMES)
        if (key == field.key)
            return std::string(field.name) + " („" + key + "”)";
    return "„" + key + "”";
}

[[noreturn]] void bad_field(const std::string& key, const std::string& problem)
{
    throw PrinterSettingsError(key, field_phrase(key) + " " + problem);
}

std::string in_quotes(std::string_view text)
{
    return "„" + std::string(text) + "”";
}

std::string number_text(double value)
{
    if (std::floor(value) == value && std::fabs(value) < 1e15)
        return std::to_string(static_cast<std::int64_t>(value));
    if (std::fabs(value) >= 1e15)
        return QString::number(value, 'g', 6).toStdString();
    std::string text = QString::number(value, 'f', 2).toStdString();
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

bool ascii_digits(std::string_view text)
{
    if (text.empty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

bool host_name_label(std::string_view label)
{
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
        return false;
    for (const char c : label) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        // An underscore is no DNS letter, but Windows networks name machines with it.
        if (!letter && !(c >= '0' && c <= '9') && c != '-' && c != '_')
            return false;
    }
    return true;
}

// A host name of DNS labels, or a dotted IPv4 address (all-digit labels are read as one).
bool valid_host(std::string_view host)
{
    if (host.empty() || host.size() > 253)
        return false;
    bool all_digits = true;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = host.find('.', start);
        const std::string_view label = host.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (!host_name_label(label))
            return false;
        all_digits = all_digits && ascii_digits(label);
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    if (!all_digits)
        return true;
    QHostAddress address;
    return address.setAddress(QString::fromStdString(std::string(host))) &&
           address.protocol() == QAbstractSocket::IPv4Protocol;
}

bool valid_ipv6(std::string_view text)
{
    QHostAddress address;
    return address.setAddress(QString::fromStdString(std::string(text))) &&
           address.protocol() == QAbstractSocket::IPv6Protocol;
}

bool ends_with_zpl(std::string_view text)
{
    if (text.size() < 4)
        return false;
    const std::string tail = lower_text(text.substr(text.size() - 4));
    return tail == ".zpl";
}

// A full path on either system: /x, \\server\share\x or C:\x (C:/x).
bool absolute_path(std::string_view path)
{
    if (!path.empty() && path.front() == '/')
        return true;
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\')
        return true;
    const bool drive = path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
                       path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    return drive;
}

int port_or_fail(std::string_view port, std::string_view address)
{
    if (!ascii_digits(port) || port.size() > 5 || std::stoi(std::string(port)) < 1 ||
        std::stoi(std::string(port)) > 65535)
        bad_field("address", in_quotes(address) + " ma niepoprawny numer portu (dozwolone są liczby od 1 do 65535)");
    return std::stoi(std::string(port));
}

std::int64_t whole_json_number(const Json& value, const std::string& key)
{
    if (!value.is_number())
        bad_field(key, "musi być liczbą całkowitą, a jest " + json_kind_name(value));
    const double number = value.get<double>();
    if (value.is_number_float() && std::floor(number) != number)
        bad_field(key, "musi być liczbą całkowitą, a jest " + number_text(number));
    // Far outside every range; shown as the file writes it.
    if (std::fabs(number) > 1e9)
        bad_field(key, "ma wartość spoza zakresu: " + value.dump());
    return static_cast<std::int64_t>(number);
}

double json_millimetres(const Json& value, const std::string& key)
{
    if (!value.is_number())
        bad_field(key, "musi być liczbą milimetrów, a jest " + json_kind_name(value));
    return value.get<double>();
}

void check_range(const std::string& key, std::int64_t value, std::int64_t low, std::int64_t high, const char* unit)
{
    if (value < low || value > high)
        bad_field(key, "musi wynosić od " + std::to_string(low) + " do " + std::to_string(high) + unit + ", a jest " +
                           std::to_string(value));
}

void check_millimetres(const std::string& key, double value, double high)
{
    if (!(value >= ZPL_MIN_LABEL_MM && value <= high))
        bad_field(key, "musi wynosić od " + number_text(ZPL_MIN_LABEL_MM) + " do " + number_text(high) + " mm, a jest " +
                           number_text(value));
}

std::int64_t whole_text(const std::string& key, std::string_view typed)
{
    const std::string text = trim(typed);
    if (!ascii_digits(text))
        bad_field(key, "musi być liczbą całkowitą, a jest " + in_quotes(typed));
    if (text.size() > 9)
        return 1'000'000'000;  // out of every range below, shown as typed by the range check's caller
    return std::stoll(text);
}

double millimetres_from_text(const std::string& key, std::string_view typed)
{
    std::string text = trim(typed);
    for (char& c : text)
        if (c == ',')
            c = '.';
    const std::size_t point = text.find('.');
    const bool shaped = point == std::string::npos
                            ? ascii_digits(text)
                            : ascii_digits(std::string_view(text).substr(0, point)) &&
                                  ascii_digits(std::string_view(text).substr(point + 1));
    if (!shaped || text.size() > 12)
        bad_field(key, "musi być liczbą milimetrów (np. 148 albo 101,6), a jest " + in_quotes(typed));
    return QString::fromStdString(text).toDouble();
}

void check_whole_text_range(const std::string& key, std::string_view typed, std::int64_t value, std::int64_t low,
                            std::int64_t high, const char* unit)
{
    if (value < low || value > high)
        bad_field(key, "musi wynosić od " + std::to_string(low) + " do " + std::to_string(high) + unit + ", a jest " +
                           in_quotes(trim(typed)));
}

void check_margin(const PrinterSettings& settings)
{
    if (!(settings.margin_mm >= 0 && settings.margin_mm <= ZPL_MAX_MARGIN_MM))
        bad_field("margin_mm", "musi wynosić od 0 do " + number_text(ZPL_MAX_MARGIN_MM) + " mm, a jest " +
                                   number_text(settings.margin_mm));
    const double narrowest = std::min(settings.label_width_mm, settings.label_height_mm);
    if (narrowest - 2 * settings.margin_mm < ZPL_MIN_PRINTABLE_MM)
        bad_field("margin_mm", "z każdej strony zostawia z etykiety " + number_text(settings.label_width_mm) + " × " +
                                   number_text(settings.label_height_mm) + " mm mniej niż " +
                                   number_text(ZPL_MIN_PRINTABLE_MM) + " mm na wydruk");
}

}  // namespace

PrinterSettingsError::PrinterSettingsError(std::string key, std::string detail)
    : UserError("Niepoprawne ustawienie drukarki: " + detail + "."), key_(std::move(key)), detail_(std::move(detail))
{
}

PrinterAddress parse_printer_address(std::string_view typed)
{
    const std::string text = trim(typed);
    PrinterAddress address;
    if (text.empty())
        return address;
    if (text.size() > MAX_ADDRESS_CHARACTERS)
        bad_field("address", "jest za długi (ponad " + std::to_string(MAX_ADDRESS_CHARACTERS) + " znaków)");
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            bad_field("address", "zawiera znak sterujący");
    if (ends_with_zpl(text)) {
        if (!absolute_path(text))
            bad_field("address", in_quotes(text) +
                                     " musi być pełną ścieżką pliku, np. C:\\Etykiety\\zebra.zpl albo "
                                     "\\\\serwer\\udział\\zebra.zpl");
        address.kind = PrinterAddress::Kind::file;
        // Backslashes are separators on Windows only; elsewhere the path stays as typed.
        address.file_path = QDir::fromNativeSeparators(QString::fromStdString(text));
        return address;
    }
    const std::string not_an_address = in_quotes(text) + " nie jest nazwą drukarki w sieci, adresem IP (z portem po "
                                                      "dwukropku albo bez) ani ścieżką pliku .zpl";
    std::string host = text;
    if (text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string::npos || !valid_ipv6(std::string_view(text).substr(1, close - 1)))
            bad_field("address", not_an_address);
        host = text.substr(1, close - 1);
        const std::string rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':')
                bad_field("address", not_an_address);
            address.port = port_or_fail(std::string_view(rest).substr(1), text);
        }
    } else if (std::count(text.begin(), text.end(), ':') > 1) {
        if (!valid_ipv6(text))
            bad_field("address", not_an_address);
    } else if (const std::size_t colon = text.find(':'); colon != std::string::npos) {
        host = text.substr(0, colon);
        if (!valid_host(host))
            bad_field("address", not_an_address);
        address.port = port_or_fail(std::string_view(text).substr(colon + 1), text);
    } else if (!valid_host(host)) {
        bad_field("address", not_an_address);
    }
    address.kind = PrinterAddress::Kind::network;
    address.host = QString::fromStdString(host);
    return address;
}

namespace {

void check_queue_name(const std::string& name)
{
    if (name.size() > MAX_ADDRESS_CHARACTERS)
        bad_field("queue", "ma za długą nazwę (ponad " + std::to_string(MAX_ADDRESS_CHARACTERS) + " znaków)");
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            bad_field("queue", "zawiera znak sterujący");
}

}  // namespace

PrinterAddress printer_target(const PrinterSettings& settings)
{
    const std::string queue = trim(settings.queue);
    if (queue.empty())
        return parse_printer_address(settings.address);
    check_queue_name(queue);
    PrinterAddress target;
    target.kind = PrinterAddress::Kind::queue;
    target.queue = QString::fromStdString(queue);
    return target;
}

void check_printer_settings(const PrinterSettings& settings)
{
    parse_printer_address(settings.address);
    check_queue_name(trim(settings.queue));
    if (settings.dpi != 203 && settings.dpi != 300 && settings.dpi != 600)
        bad_field("dpi", "może wynosić tylko 203, 300 albo 600, a jest " + std::to_string(settings.dpi));
    check_millimetres("label_width_mm", settings.label_width_mm, ZPL_MAX_LABEL_WIDTH_MM);
    check_millimetres("label_height_mm", settings.label_height_mm, ZPL_MAX_LABEL_HEIGHT_MM);
    check_range("copies", settings.copies, 1, ZPL_MAX_COPIES, "");
    if (settings.darkness)
        check_range("darkness", *settings.darkness, 0, ZPL_MAX_DARKNESS, "");
    if (settings.speed)
        check_range("speed", *settings.speed, ZPL_MIN_SPEED, ZPL_MAX_SPEED, " cali na sekundę");
    check_margin(settings);
}

ZplLabelSettings zpl_label_settings(const PrinterSettings& settings)
{
    ZplLabelSettings label;
    label.dpi = settings.dpi;
    label.label_width_mm = settings.label_width_mm;
    label.label_height_mm = settings.label_height_mm;
    label.copies = settings.copies;
    label.darkness = settings.darkness;
    label.speed = settings.speed;
    label.margin_mm = settings.margin_mm;
    return label;
}

PrinterSettings with_zpl_label_settings(PrinterSettings settings, const ZplLabelSettings& label)
{
    settings.dpi = label.dpi;
    settings.label_width_mm = label.label_width_mm;
    settings.label_height_mm = label.label_height_mm;
    settings.copies = label.copies;
    settings.darkness = label.darkness;
    settings.speed = label.speed;
    settings.margin_mm = label.margin_mm;
    return settings;
}

QString printer_settings_path(const DataPaths& paths)
{
    return QDir(paths.data_dir).filePath(PRINTER_SETTINGS_FILE_NAME);
}

namespace {

Json millimetres_json(double value)
{
    if (std::floor(value) == value && std::fabs(value) < 1e15)
        return static_cast<std::int64_t>(value);
    return value;
}

// Writes the known members into `object`, in place where they already are.
void put_settings(Json& object, const PrinterSettings& settings)
{
    object["address"] = settings.address;
    if (!settings.queue.empty())
        object["queue"] = settings.queue;
    else
        object.erase("queue");
    object["dpi"] = settings.dpi;
    object["label_width_mm"] = millimetres_json(settings.label_width_mm);
    object["label_height_mm"] = millimetres_json(settings.label_height_mm);
    object["copies"] = settings.copies;
    if (settings.darkness)
        object["darkness"] = *settings.darkness;
    else
        object.erase("darkness");
    if (settings.speed)
        object["speed"] = *settings.speed;
    else
        object.erase("speed");
    object["margin_mm"] = millimetres_json(settings.margin_mm);
    object["status_check"] = settings.status_check;
}

std::string file_opening(const QString& path)
{
    return "Plik „" + display_path(path).toStdString() + "” ";
}

int bounded_int(std::int64_t value)
{
    return static_cast<int>(value);  // whole_json_number keeps it within 1e9
}

}  // namespace

Json printer_settings_json(const PrinterSettings& settings)
{
    Json object = Json::object();
    put_settings(object, settings);
    return object;
}

PrinterSettings printer_settings_from_json(const Json& object)
{
    PrinterSettings settings;
    auto member = [&object](const char* key) -> const Json* {
        const auto found = object.find(key);
        return found == object.end() || found->is_null() ? nullptr : &*found;
    };
    if (const Json* address = member("address")) {
        if (!address->is_string())
            bad_field("address", "musi być tekstem, a jest " + json_kind_name(*address));
        settings.address = trim(address->get<std::string>());
    }
    if (const Json* queue = member("queue")) {
        if (!queue->is_string())
            bad_field("queue", "musi być tekstem, a jest " + json_kind_name(*queue));
        settings.queue = trim(queue->get<std::string>());
    }
    if (const Json* dpi = member("dpi"))
        settings.dpi = bounded_int(whole_json_number(*dpi, "dpi"));
    if (const Json* width = member("label_width_mm"))
        settings.label_width_mm = json_millimetres(*width, "label_width_mm");
    if (const Json* height = member("label_height_mm"))
        settings.label_height_mm = json_millimetres(*height, "label_height_mm");
    if (const Json* copies = member("copies"))
        settings.copies = bounded_int(whole_json_number(*copies, "copies"));
    if (const Json* darkness = member("darkness"))
        settings.darkness = bounded_int(whole_json_number(*darkness, "darkness"));
    if (const Json* speed = member("speed"))
        settings.speed = bounded_int(whole_json_number(*speed, "speed"));
    if (const Json* margin = member("margin_mm"))
        settings.margin_mm = json_millimetres(*margin, "margin_mm");
    if (const Json* status_check = member("status_check")) {
        if (!status_check->is_boolean())
            bad_field("status_check", "musi być wartością true albo false, a jest " + json_kind_name(*status_check));
        settings.status_check = status_check->get<bool>();
    }
    check_printer_settings(settings);
    return settings;
}

PrinterSettings load_printer_settings(const QString& path)
{
    if (!QFileInfo::exists(path))
        return {};
    const Json object = read_json_file(path);
    if (!object.is_object())
        throw UserError(file_opening(path) + "ma niepoprawną zawartość: oczekiwano obiektu JSON z ustawieniami "
                                             "drukarki, a jest " + json_kind_name(object) + ".");
    try {
        return printer_settings_from_json(object);
    } catch (const PrinterSettingsError& error) {
        throw UserError(file_opening(path) + "ma niepoprawne ustawienie drukarki: " + error.detail() + ".");
    }
}

void save_printer_settings(const QString& path, const PrinterSettings& settings)
{
    check_printer_settings(settings);
    Json object = Json::object();
    if (QFileInfo::exists(path)) {
        object = read_json_file(path);
        if (!object.is_object())
            throw UserError(file_opening(path) + "ma niepoprawną zawartość: oczekiwano obiektu JSON z ustawieniami "
                                                 "drukarki, a jest " + json_kind_name(object) +
                                                 ". Popraw go albo usuń, zanim zapiszesz ustawienia.");
    }
    put_settings(object, settings);
    make_folder(QFileInfo(path).absolutePath());
    write_json_file(path, object);
}

PrinterSettings printer_settings_from_texts(const PrinterSettingsTexts& texts)
{
    PrinterSettings settings;
    settings.address = trim(texts.address);
    parse_printer_address(settings.address);
    settings.queue = trim(texts.queue);
    check_queue_name(settings.queue);
    const std::int64_t dpi = whole_text("dpi", texts.dpi);
    if (dpi != 203 && dpi != 300 && dpi != 600)
        bad_field("dpi", "może wynosić tylko 203, 300 albo 600, a jest " + in_quotes(trim(texts.dpi)));
    settings.dpi = static_cast<int>(dpi);
    settings.label_width_mm = millimetres_from_text("label_width_mm", texts.label_width_mm);
    check_millimetres("label_width_mm", settings.label_width_mm, ZPL_MAX_LABEL_WIDTH_MM);
    settings.label_height_mm = millimetres_from_text("label_height_mm", texts.label_height_mm);
    check_millimetres("label_height_mm", settings.label_height_mm, ZPL_MAX_LABEL_HEIGHT_MM);
    const std::int64_t copies = whole_text("copies", texts.copies);
    check_whole_text_range("copies", texts.copies, copies, 1, ZPL_MAX_COPIES, "");
    settings.copies = static_cast<int>(copies);
    if (!trim(texts.darkness).empty()) {
        const std::int64_t darkness = whole_text("darkness", texts.darkness);
        check_whole_text_range("darkness", texts.darkness, darkness, 0, ZPL_MAX_DARKNESS, "");
        settings.darkness = static_cast<int>(darkness);
    }
    if (!trim(texts.speed).empty()) {
        const std::int64_t speed = whole_text("speed", texts.speed);
        check_whole_text_range("speed", texts.speed, speed, ZPL_MIN_SPEED, ZPL_MAX_SPEED, " cali na sekundę");
        settings.speed = static_cast<int>(speed);
    }
    settings.margin_mm = millimetres_from_text("margin_mm", texts.margin_mm);
    check_margin(settings);
    settings.status_check = texts.status_check;
    return settings;
}

PrinterSettingsTexts printer_settings_texts(const PrinterSettings& settings)
{
    PrinterSettingsTexts texts;
    texts.address = settings.address;
    texts.queue = settings.queue;
    texts.dpi = std::to_string(settings.dpi);
    texts.label_width_mm = millimetres_text(settings.label_width_mm);
    texts.label_height_mm = millimetres_text(settings.label_height_mm);
    texts.copies = std::to_string(settings.copies);
    texts.darkness = settings.darkness ? std::to_string(*settings.darkness) : "";
    texts.speed = settings.speed ? std::to_string(*settings.speed) : "";
    texts.margin_mm = millimetres_text(settings.margin_mm);
    texts.status_check = settings.status_check;
    return texts;
}

std::string millimetres_text(double millimetres)
{
    std::string text = number_text(millimetres);
    for (char& c : text)
        if (c == '.')
            c = ',';
    return text;
}

}  // namespace zelvor
