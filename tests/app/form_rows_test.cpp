// Which rows an elements layout shows, and the row labels of the built-in recipients.

#include "app/form_rows.h"
#include "app_test_support.h"

namespace zelvor::test {
namespace {

using Keys = std::set<std::string>;

// Checks which form rows a layout in "elements" mode activates and what those rows are called. The
// table test wraps each element list with this helper and compares the resulting set of keys under
// an empty ruvo context. The fixture test works on a fully started state instead: it sets the
// selection and reads rows and labels through the state.
Json elements_layout(const Json& elements)
{
    Json layout = Json::object();
    layout["mode"] = "elements";
    layout["elements"] = elements;
    return layout;
}

struct RowsCase {
    // The source line of the table row, printed on failure because the assertion itself sits in a
    // shared loop.
    int line;
    Json elements;
    Keys expected;
};

TEST(ActiveFieldKeys, FollowSourcesBarcodeIndexesAndPlaceholders)
{
    const Keys defaults = default_active_field_keys();
    // Elements that yield no key, such as plain text or barcode index 7, give the default set. A
    // missing index acts like 0 and the text "2" like a number. An invisible element still counts.
    // Four placeholders give two keys, as {ean} and {ean14} share one and so do {pallets_count}
    // and {pallet_no}.
    const RowsCase cases[] = {
        {__LINE__, Json::array(), defaults},
        {__LINE__, Json::parse(R"([{"type": "text", "text": "Absender GmbH"}])"), defaults},
        {__LINE__, Json::parse(R"([{"type": "barcode", "barcode_index": 3}])"), {"prefix", "pallets", "sscc_start"}},
        {__LINE__, Json::parse(R"([{"type": "barcode", "barcode_index": 0}])"), {"qty", "date", "order"}},
        {__LINE__, Json::parse(R"([{"type": "barcode"}])"), {"qty", "date", "order"}},
        {__LINE__, Json::parse(R"([{"type": "barcode", "barcode_index": "2"}])"), {"ean", "batch", "weight"}},
        {__LINE__, Json::parse(R"([{"type": "barcode", "barcode_index": 7}])"), defaults},
        {__LINE__, Json::parse(R"([{"type": "text", "source": "serial", "visible": false}])"), {"serial"}},
        {__LINE__, Json::parse(R"([{"type": "text", "text": "{ean} / {pallets_count} / {ean14} / {pallet_no}"}])"),
         {"ean", "pallets"}},
        {__LINE__, Json::parse(R"([{"type": "text", "source": "recipient_name"}, {"type": "text", "source": "size"}])"),
         {"size"}},
    };
    for (const RowsCase& c : cases) {
        const Json layout = elements_layout(c.elements);
        EXPECT_EQ(_get_active_field_keys_for_layout(&layout, RuvoContext()), c.expected) << "line " << c.line;
    }
    // No layout at all must give the same rows as a layout without elements.
    EXPECT_EQ(_get_active_field_keys_for_layout(nullptr, RuvoContext()), defaults);
}

TEST_F(StartedState, BuiltInRecipientsShowTheirRowsAndLabels)
{
    struct Case {
        const char* recipient;
        bool serial_shown;
        std::map<std::string, std::string> labels;
    };
    // The labels from ean to date are those of the German and English profile texts. For the
    // dairy, serial has a label although its row is hidden, so labels do not depend on visibility.
    const Case cases[] = {
        {"Molkerei Kelvardin eG", false,
         {{"ean", "EAN"}, {"batch", "Auftrags-Nr"}, {"weight", "Nettowicht (kg) pro Palette"},
          {"order", "Bestellnummer"}, {"qty", "Stück pro Palette"}, {"date", "Herstellungsdatum"},
          {"serial", "Serial number"}, {"pallets", "Palety"}}},
        {"ruvo", true,
         {{"ean", "GTIN (02)"}, {"batch", "Bags number"}, {"weight", "Gross weight (3103)"},
          {"order", "Order number (400)"}, {"qty", "Quantity per pallet (37)"},
          {"date", "Date of production (11)"}}},
    };
    for (const Case& c : cases) {
        state.recipient_selection = c.recipient;
        const Keys rows = active_field_keys_for_selection(state);
        EXPECT_EQ(rows.contains("serial"), c.serial_shown) << c.recipient;
        // The total is checked too: 12 rows with serial and 11 without, so a further row appearing
        // or vanishing fails here.
        EXPECT_EQ(rows.size(), c.serial_shown ? 12u : 11u) << c.recipient;
        const auto labels = form_row_labels(state);
        // Only the listed labels are compared; at() throws for a key without a label, which fails
        // the test.
        for (const auto& [key, label] : c.labels)
            EXPECT_EQ(labels.at(key), label) << c.recipient << " " << key;
    }
}

}  // namespace
}  // namespace zelvor::test
