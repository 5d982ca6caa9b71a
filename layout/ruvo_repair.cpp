#include "layout/ruvo_repair.h"

#include "core/text.h"
#include "core/user_error.h"
#include "layout/ruvo_preset.h"
#include "storage/json_text.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zelvor {

namespace {

const char* const OLDER_DETAILS_TEXTS[] = {
    "Size: 50x85x15\nGTIN: {ean}\nBags number: {order}\nSerial number: {batch}",
    "Size: 50x85x15\nGTIN: {ean}\nOrder number: {order}\nSerial number: {batch}",
    "Size: 50x85x15\nOrder number: {order}\nGTIN: {ean}\nSerial number: {batch}",
};

// "Size:", any run of white space (also none) and "50x85x15" become "Size: {size}";
// white space is what trimming drops, the same set as everywhere else.
std::string with_size_placeholder(const std::string& text)
{
    constexpr std::string_view LEAD = "Size:";
    constexpr std::string_view FIXED_SIZE = "50x85x15";
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text.compare(pos, LEAD.size(), LEAD) == 0) {
            std::size_t end = pos + LEAD.size();
            for (std::size_t next = end; end < text.size() && is_white_space(next_code_point(text, next));)
                end = next;
            if (text.compare(end, FIXED_SIZE.size(), FIXED_SIZE) == 0) {
                out += "Size: {size}";
                pos = end + FIXED_SIZE.size();
                continue;
            }
        }
        out.push_back(text[pos++]);
    }
    return out;
}

void set_geometry(Json& element, int x, int y, int w, std::optional<int> h = std::nullopt)
{
    element["x"] = x;
    element["y"] = y;
    element["w"] = w;
    if (h)
        element["h"] = *h;
}

Json insertion_colour(const Json& layout)
{
    const auto colors = layout.find("colors");
    if (colors != layout.end() && colors->is_object()) {
        const auto dark = colors->find("text_dark");
        if (dark != colors->end())
            return *dark;
    }
    return "#111111";
}

struct Findings {
    bool mid_codes_info = false;
    bool logo_image = false;
    std::vector<std::size_t> logo_texts;  // positions in the original list
};

Findings force_known_elements(Json& elements)
{
    Findings found;
    for (std::size_t position = 0; position < elements.size(); ++position) {
        Json& element = elements[position];
        if (!element.is_object())
            continue;
        const std::string id = member_text(element, "id");
        const std::string type = member_text(element, "type");
        if (id == "details_block" && type == "text") {
            if (element.contains("text") && element["text"].is_string()) {
                std::string text = element["text"].get<std::string>();
                if (std::find(std::begin(OLDER_DETAILS_TEXTS), std::end(OLDER_DETAILS_TEXTS), text) !=
                    std::end(OLDER_DETAILS_TEXTS))
                    text = RUVO_DETAILS_TEXT;
                element["text"] = with_size_placeholder(text);
            }
            set_geometry(element, 36, 214, 220, 88);
        } else if (id == "product_label" && type == "text") {
            set_geometry(element, 36, 170, 70);
        } else if (id == "product_value" && type == "text") {
            set_geometry(element, 112, 168, 230, 24);
            element["font"] = ruvo_font(11, "bold");
        } else if (id == "sender_block" && type == "text") {
            if (element.contains("text") && element["text"].is_string()) {
                const std::string text = element["text"].get<std::string>();
                const std::string old_start = "Logistic unit:";
                if (text.rfind(old_start, 0) == 0)
                    element["text"] = "Supplier:" + text.substr(old_start.size());
            }
            element["w"] = 126;
        } else if (id == "mid_codes_info") {
            found.mid_codes_info = true;
            if (type == "text") {
                set_geometry(element, 175, 324, 230, 64);
                element["font"] = ruvo_font(9);
                element["text"] = RUVO_MID_CODES_TEXT;
            }
        } else if (id == "mid_divider" && type == "line") {
            element["y"] = 308;
        } else if (id == "mid_divider_bottom" && type == "line") {
            element["y"] = 398;
        } else if (id == "logo_image" && type == "image") {
            found.logo_image = true;
        } else if (id == "logo_text") {
            found.logo_texts.push_back(position);
        } else if (id == "barcode_2" && type == "barcode") {
            element["y"] = 438;
        } else if (id == "barcode_1" && type == "barcode") {
            element["y"] = 572;
            element["h"] = 82;
        } else if (id == "barcode_3" && type == "barcode") {
            element["y"] = 702;
        }
    }
    return found;
}

// An element of the list being rebuilt: where it stood before (none for an inserted one).
using Entry = std::pair<std::optional<std::size_t>, Json>;

void insert_at(std::vector<Entry>& list, std::size_t position, Json element)
{
    position = std::min(position, list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(position), Entry{std::nullopt, std::move(element)});
}

bool has_id(const std::vector<Entry>& list, const char* id)
{
    return std::any_of(list.begin(), list.end(), [id](const Entry& entry) {
        return entry.second.is_object() && member_text(entry.second, "id") == id;
    });
}

}  // namespace

void repair_ruvo_elements(Json& layout)
{
    Json& elements = layout["elements"];
    if (!elements.is_array())
        throw UserError("Niepoprawny układ etykiety: „elements” musi być tablicą JSON, a jest " +
                        json_kind_name(elements) + ".");
    const Findings found = force_known_elements(elements);

    std::vector<Entry> list;
    for (std::size_t position = 0; position < elements.size(); ++position)
        list.emplace_back(position, std::move(elements[position]));

    if (!found.mid_codes_info)
        insert_at(list, 10,
                  ruvo_text_element("mid_codes_info", "text", RUVO_MID_CODES_TEXT, 175, 324, 230, 64, ruvo_font(9),
                                    "center", insertion_colour(layout)));
    if (!has_id(list, "mid_divider_bottom"))
        insert_at(list, 11, ruvo_line_element("mid_divider_bottom", 30, 398, 520, 0, "#777777"));
    if (!found.logo_image)
        insert_at(list, found.logo_texts.empty() ? 3 : found.logo_texts.front(), ruvo_logo_image_element());

    const std::set<std::size_t> dropped(found.logo_texts.begin(), found.logo_texts.end());
    Json rebuilt = Json::array();
    for (Entry& entry : list)
        if (!entry.first || dropped.count(*entry.first) == 0)
            rebuilt.push_back(std::move(entry.second));
    elements = std::move(rebuilt);
}

}  // namespace zelvor
