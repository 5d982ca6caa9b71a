#include "core/gs1_element_strings.h"
#include "core/user_error.h"
#include "render/barcode_payloads.h"
#include "render/render_test_support.h"

#include <gtest/gtest.h>

namespace zelvor {
namespace {

using render_test::builtin_layout;
using render_test::default_labels;

void expect_reads_back(const BarcodePayload& payload, const std::string& element_string)
{
    const test::DecodedSymbol symbol = test::decode_symbol(payload.raw);
    ASSERT_TRUE(symbol.found);
    EXPECT_EQ(symbol.symbology_identifier, "]C1");
    EXPECT_EQ(symbol.text, test::with_group_separators(element_string));
}

// Modules of a GS1-128 symbol of n data characters, quiet zones included.
int modules(const std::string& element_string, int quiet_zone)
{
    int characters = 0;
    for (std::size_t i = 0; i < element_string.size(); ++i, ++characters)
        if (element_string.compare(i, 2, "\xC3\xB1") == 0)
            ++i;
    return 11 * characters + 46 + 2 * quiet_zone;
}

TEST(DefaultPayloads, KodOneKodTwoAndSsccFromFormAndLabel)
{
    const Json layout = builtin_layout("kelvardin_a5");
    FormValues form = default_form_values();
    const std::vector<GeneratedLabel> labels = default_labels(form);
    form["weight"] = "527,5";  // the bars read the number itself
    const DefaultBarcodePayloads payloads = _build_preview_barcode_payloads(labels[1], layout, form);
    ASSERT_EQ(payloads.size(), 3u);
    const std::string code1 = build_gs1_data_code1("BA2236104", 1360, "13.03.2026");
    const std::string code2 = "0205901111222204" "10" "06\xC3\xB1" "3103" "527500";
    const std::string sscc = "00059011112222000028";
    expect_reads_back(payloads.at(1), code1);
    expect_reads_back(payloads.at(2), code2);
    expect_reads_back(payloads.at(3), sscc);
    EXPECT_EQ(payloads.at(1).hri, labels[1].code_1_hri);
    EXPECT_EQ(payloads.at(2).hri, labels[1].code_2_hri);
    EXPECT_EQ(payloads.at(3).hri, labels[1].sscc_hri);
    // Preview rasters at the layout's settings as they stand: scale 3, heights 102, 102, 118.
    EXPECT_EQ(payloads.at(1).raw.size(), QSize(3 * modules(code1, 4), 102));
    EXPECT_EQ(payloads.at(3).raw.size(), QSize(3 * modules(sscc, 4), 118));
}

// (37) has no predefined length, so GS1 parsers need an FNC1 after it; a layout
// whose recipient expects the older symbol turns that off.
TEST(DefaultPayloads, KodOneSeparatesTheQuantityUnlessTheLayoutKeepsTheOlderForm)
{
    Json layout = builtin_layout("kelvardin_a5");
    FormValues form = default_form_values();
    const std::vector<GeneratedLabel> labels = default_labels(form);
    form["weight"] = "527,5";
    expect_reads_back(_build_preview_barcode_payloads(labels[0], layout, form).at(1),
                      "400BA2236104\xC3\xB1" "3700001360\xC3\xB1" "11260313");
    layout["barcode"]["fnc1_after_variable"] = false;
    const DefaultBarcodePayloads older = _build_preview_barcode_payloads(labels[0], layout, form);
    expect_reads_back(older.at(1), "400BA2236104\xC3\xB1" "370000136011260313");
    EXPECT_EQ(older.at(1).hri, labels[0].code_1_hri);
    // Kod 2 ends with a fixed-length AI after its only variable one either way.
    expect_reads_back(older.at(2), "0205901111222204" "10" "06\xC3\xB1" "3103" "527500");
}

TEST(DefaultPayloads, PrintEnlargesModuleWidthAndBarHeight)
{
    const Json layout = builtin_layout("kelvardin_a5");
    const std::vector<GeneratedLabel> labels = default_labels();
    const DefaultBarcodePayloads payloads =
        _build_print_barcode_payloads(labels[0], layout, default_form_values(), 1.8, 2.4);
    // 3 x 1.8 = 5.4 -> 5; 102 x 2.4 = 244.8 -> 245; 118 x 2.4 = 283.2 -> 283.
    const std::string sscc = build_gs1_data_sscc(labels[0].sscc_raw);
    EXPECT_EQ(payloads.at(1).raw.height(), 245);
    EXPECT_EQ(payloads.at(2).raw.height(), 245);
    EXPECT_EQ(payloads.at(3).raw.size(), QSize(5 * modules(sscc, 4), 283));
    expect_reads_back(payloads.at(3), sscc);
}

TEST(DefaultPayloads, FailuresOfTheFormReachTheCaller)
{
    const Json layout = builtin_layout("kelvardin_a5");
    const std::vector<GeneratedLabel> labels = default_labels();
    struct Case {
        const char* key;
        const char* value;
        const char* message_start;
    };
    const Case cases[] = {
        {"qty", "12a", "Niepoprawna ilość na palecie"},
        {"weight", "heavy", "Niepoprawna waga netto"},
        {"order", "BĄ1", "Pole „Bestellnummer” (AI 400): znak „Ą” na pozycji 2 jest spoza zestawu znaków GS1"},
        {"batch", "0\t6", "Pole „Auftrags-Nr” (AI 10): znak „\\t” na pozycji 2 jest spoza"},
        {"ean", "05901111222205", "EAN 05901111222205: zła cyfra kontrolna, powinna być 4."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        FormValues form = default_form_values();
        form[c.key] = c.value;
        try {
            (void)_build_preview_barcode_payloads(labels[0], layout, form);
            ADD_FAILURE() << "no error";
        } catch (const UserError& error) {
            EXPECT_EQ(std::string(error.what()).rfind(c.message_start, 0), 0u) << error.what();
        }
    }
}

TEST(CustomPayloads, SixNamesThreeSymbolsAtTheLayoutsOwnSettings)
{
    const Json layout = builtin_layout("kelvardin_a5", render_test::ruvo_context());
    FormValues form = default_form_values();
    form["ean"] = " 5901111222204 ";
    const std::vector<GeneratedLabel> labels = default_labels();
    const CustomBarcodePayloads payloads = _build_custom_barcode_payloads(labels[0], layout, form);
    ASSERT_EQ(payloads.size(), 6u);
    expect_reads_back(payloads.at("ruvo_top"), "02059011112222043700001360");
    expect_reads_back(payloads.at("ruvo_order"), "400BA2236104");
    expect_reads_back(payloads.at("ruvo_sscc_batch"), "00" + labels[0].sscc_raw + "102026");
    EXPECT_EQ(payloads.at("ruvo_top").hri, "(02)05901111222204(37)00001360");
    EXPECT_EQ(payloads.at("ruvo_order").hri, "(400)BA2236104");
    EXPECT_EQ(payloads.at("ruvo_sscc_batch").hri, "(00)" + labels[0].sscc_raw + "(10)2026");
    // The (02)+(37) symbol takes index 2's settings, the (400) symbol index 1's.
    EXPECT_EQ(payloads.at("ruvo_top").raw.height(), 102);
    EXPECT_EQ(payloads.at("ruvo_sscc_batch").raw.height(), 118);
    for (const auto& [html, ruvo] : {std::pair{"html_gtin_qty", "ruvo_top"}, std::pair{"html_order", "ruvo_order"},
                                     std::pair{"html_sscc_batch", "ruvo_sscc_batch"}}) {
        SCOPED_TRACE(html);
        EXPECT_EQ(payloads.at(html).raw.cacheKey(), payloads.at(ruvo).raw.cacheKey());  // one raster, shared
        EXPECT_EQ(payloads.at(html).hri, payloads.at(ruvo).hri);
    }
}

TEST(CustomPayloads, GtinTextOfTheTopHri)
{
    const Json layout = builtin_layout("kelvardin_a5");
    const std::vector<GeneratedLabel> labels = default_labels();
    struct Case {
        const char* ean;
        const char* hri;
    };
    const Case cases[] = {
        {"05901111222204", "(02)05901111222204(37)00001360"},    // fourteen characters: as typed
        {" 5901111222204 ", "(02)05901111222204(37)00001360"},   // otherwise "0" and the trimmed field
        {"5901111222204", "(02)05901111222204(37)00001360"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ean);
        FormValues form = default_form_values();
        form["ean"] = c.ean;
        EXPECT_EQ(_build_custom_barcode_payloads(labels[0], layout, form).at("ruvo_top").hri, c.hri);
    }
}

TEST(CustomPayloads, AreBuiltEvenWhenNoElementUsesThem)
{
    const Json layout = builtin_layout("kelvardin_a5");
    const std::vector<GeneratedLabel> labels = default_labels();
    FormValues form = default_form_values();
    form["serial"] = "20ż6";
    EXPECT_THROW((void)_build_custom_barcode_payloads(labels[0], layout, form), UserError);
}

TEST(ElementPayload, ProfileOrIndexSelectsAPayload)
{
    const Json layout = builtin_layout("kelvardin_a5");
    const std::vector<GeneratedLabel> labels = default_labels();
    const DefaultBarcodePayloads defaults = _build_preview_barcode_payloads(labels[0], layout, default_form_values());
    const CustomBarcodePayloads customs = _build_custom_barcode_payloads(labels[0], layout, default_form_values());
    struct Case {
        const char* name;
        Json element;
        std::string profile;
        const BarcodePayload* expected;
    };
    const Case cases[] = {
        {"index 2", {{"barcode_index", 2}}, "", &defaults.at(2)},
        {"index 2.0", {{"barcode_index", 2.0}}, "", &defaults.at(2)},
        {"index 3", {{"barcode_index", 3}}, "", &defaults.at(3)},
        {"no index", Json::object(), "", nullptr},
        {"index 0", {{"barcode_index", 0}}, "", nullptr},
        {"index 4", {{"barcode_index", 4}}, "", nullptr},
        {"index as digits", {{"barcode_index", "2"}}, "", &defaults.at(2)},
        {"digits with blanks and a sign", {{"barcode_index", " +3 "}}, "", &defaults.at(3)},
        {"digits of 0", {{"barcode_index", "0"}}, "", nullptr},
        {"text that is no number", {{"barcode_index", "2a"}}, "", nullptr},
        {"fraction as text", {{"barcode_index", "2.0"}}, "", nullptr},
        {"profile ruvo_order", {{"barcode_index", 5}}, "ruvo_order", &customs.at("ruvo_order")},
        {"profile html_order", {{"barcode_index", 1}}, "html_order", &customs.at("html_order")},
        {"unknown profile", {{"barcode_index", 2}}, "code2", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(select_element_payload(c.element, c.profile, defaults, customs), c.expected);
    }
}

}  // namespace
}  // namespace zelvor
