/*
 * Follows the text and barcode profile of a layout element from form, label and recipient to the
 * value that is shown. _build_elements_dynamic_values gathers named strings, which
 * fill_element_template puts into placeholders and _get_elements_text_value looks up by source
 * name. _resolve_barcode_profile turns an element's own profile or its index into a profile name,
 * depending on the recipient context and the background file. The index tests mark the line
 * between values that fall back to 1 and values that raise a UserError.
 */
#include "core/user_error.h"
#include "layout/element_values.h"
#include "render/render_test_support.h"

#include <gtest/gtest.h>

namespace zelvor {
namespace {

using render_test::default_labels;

// The pallet number counts from 1, and at() throws when the form yields fewer labels. A null
// recipient is allowed and gives empty recipient values.
DynamicValues values_of(const FormValues& form, int pallet = 1, const Json* recipient = nullptr)
{
    const std::vector<GeneratedLabel> labels = default_labels(form);
    return _build_elements_dynamic_values(labels.at(static_cast<std::size_t>(pallet - 1)), recipient, form);
}

TEST(DynamicValues, HoldsTheSixteenNamesFromFormLabelAndRecipient)
{
    // Only the outer blanks of the address go; the line break inside it stays.
    const Json recipient = {{"name", "ruvo"}, {"address", "  Street 1\nCity  "}};
    FormValues form = default_form_values();
    form["weight"] = "527,5";
    const DynamicValues values = values_of(form, 2, &recipient);
    // The fifteen names checked below and ean14, which has its own test, make up the sixteen.
    EXPECT_EQ(values.size(), 16u);
    EXPECT_EQ(values.at("product"), "Papiersäcke Muster (100001)");
    EXPECT_EQ(values.at("size"), "50x85x15");
    EXPECT_EQ(values.at("ean"), "05901111222204");
    EXPECT_EQ(values.at("batch"), "06");
    EXPECT_EQ(values.at("serial"), "2026");
    EXPECT_EQ(values.at("weight"), "527,5");  // as typed: the comma stays
    EXPECT_EQ(values.at("order"), "BA2236104");
    EXPECT_EQ(values.at("qty"), "1360");
    EXPECT_EQ(values.at("date"), "13.03.2026");
    // The raw form is the 18 digits alone; the readable form puts "(00)" in front of them.
    EXPECT_EQ(values.at("sscc_raw"), "059011112222000028");
    EXPECT_EQ(values.at("sscc_hri"), "(00)059011112222000028");
    EXPECT_EQ(values.at("pallet_no"), "2");
    EXPECT_EQ(values.at("pallets_count"), "3");
    EXPECT_EQ(values.at("recipient_name"), "ruvo");
    EXPECT_EQ(values.at("recipient_address"), "Street 1\nCity");
}

TEST(DynamicValues, WithoutRecipientTheRecipientValuesAreEmpty)
{
    const DynamicValues values = values_of(default_form_values());
    EXPECT_EQ(values.at("recipient_name"), "");
    EXPECT_EQ(values.at("recipient_address"), "");
}

TEST(DynamicValues, PalletsCountIsTheFieldAsTypedNotTheLabelCount)
{
    FormValues form = default_form_values();
    const std::vector<GeneratedLabel> labels = default_labels(form);
    // Changed after the labels were made, and returned with its blanks. The value is a copy of the
    // field, so it can disagree with the number of labels.
    form["pallets"] = " 7 ";
    EXPECT_EQ(_build_elements_dynamic_values(labels[0], nullptr, form).at("pallets_count"), " 7 ");
}

TEST(DynamicValues, Ean14KeepsTheLastFourteenOfZeroAndTheDigits)
{
    struct Case {
        const char* ean;
        const char* ean14;
    };
    // The steps are: drop everything but digits, put one "0" in front, keep the last fourteen.
    // Thirteen digits thus gain a zero, fourteen lose it again, and fifteen become sixteen and
    // lose the zero and their first digit. A short number is not padded to fourteen.
    const Case cases[] = {
        {" 5901111222204 ", "05901111222204"},  // 13 digits with blanks: one zero in front
        {"05901111222204", "05901111222204"},   // 14 digits unchanged
        {"590-1111-2222-04", "05901111222204"}, // other characters dropped
        {"123", "0123"},                        // shorter: all of it
        {"", "0"},
        {"123456789012345", "23456789012345"},  // longer: the last fourteen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ean);
        FormValues form = default_form_values();
        const std::vector<GeneratedLabel> labels = default_labels(form);
        form["ean"] = c.ean;
        EXPECT_EQ(_build_elements_dynamic_values(labels[0], nullptr, form).at("ean14"), c.ean14);
    }
}

TEST(ElementTemplates, FillPlaceholdersAllOrNothing)
{
    FormValues form = default_form_values();
    const DynamicValues values = values_of(form, 2);
    struct Case {
        const char* text;
        const char* shown;
    };
    // A doubled brace stands for one literal brace, so three braces around a name give a literal
    // pair around its value. One unknown name, stray brace or format suffix returns the whole text
    // as written, including placeholders that could have been filled. Names must match exactly,
    // without blanks.
    const Case cases[] = {
        {"{pallet_no} of {pallets_count}", "2 of 3"},
        {"Size: {size}", "Size: 50x85x15"},
        {"{weight} kg", "527.5 kg"},
        {"SSCC (00):\n{sscc_raw}\n\nGTIN (02):\n{ean14}", "SSCC (00):\n059011112222000028\n\nGTIN (02):\n05901111222204"},
        {"{{product}}", "{product}"},
        {"{{{product}}}", "{Papiersäcke Muster (100001)}"},
        {"{product} {nothing_like_this}", "{product} {nothing_like_this}"},  // the product is not filled either
        {"{product", "{product"},
        {"open { brace", "open { brace"},
        {"closing } alone {product}", "closing } alone {product}"},
        {"empty {} placeholder {product}", "empty {} placeholder {product}"},
        {"number {0} {product}", "number {0} {product}"},
        {"{ product }", "{ product }"},
        {"format {product:>40}", "format {product:>40}"},  // specifications are not supported
        {"conversion {product!r}", "conversion {product!r}"},
        {"no placeholders", "no placeholders"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fill_element_template(c.text, values), c.shown);
    }
}

TEST(ElementTexts, TextWinsOverSourceAndSourceNamesADynamicValue)
{
    const DynamicValues values = values_of(default_form_values());
    struct Case {
        const char* name;
        Json element;
        std::optional<std::string> shown;
    };
    // A text that is present and not null wins, and a number is turned into its digits. The source
    // is used only after that and must match a dynamic value exactly. No value means that there is
    // no text to show, as for zelvor_logo, which is a source but not a dynamic value.
    const Case cases[] = {
        {"text empty, source product", {{"text", ""}, {"source", "product"}}, std::string()},
        {"source product", {{"source", "product"}}, std::string("Papiersäcke Muster (100001)")},
        {"source size (not in the vocabulary)", {{"source", "size"}}, std::string("50x85x15")},
        {"source zelvor_logo", {{"source", "zelvor_logo"}}, std::nullopt},
        {"null text falls to source", {{"text", nullptr}, {"source", "qty"}}, std::string("1360")},
        {"number text", {{"text", 12}}, std::string("12")},
        {"empty source", {{"source", ""}}, std::nullopt},
        {"unknown source", {{"source", "nope"}}, std::nullopt},
        {"nothing", Json::object(), std::nullopt},
        {"source not trimmed", {{"source", " product"}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(_get_elements_text_value(c.element, values), c.shown);
    }
}

TEST(ElementSourceOptions, SeventeenNamesInOrder)
{
    // ASSERT, because the fixed positions read below would lie outside a shorter table.
    ASSERT_EQ(ELEMENT_SOURCE_OPTIONS.size(), 17u);
    EXPECT_STREQ(ELEMENT_SOURCE_OPTIONS[0], "");
    EXPECT_STREQ(ELEMENT_SOURCE_OPTIONS[1], "zelvor_logo");
    EXPECT_STREQ(ELEMENT_SOURCE_OPTIONS[2], "product");
    EXPECT_STREQ(ELEMENT_SOURCE_OPTIONS[14], "ean14");
    EXPECT_STREQ(ELEMENT_SOURCE_OPTIONS[16], "pallets_count");
}

TEST(BarcodeProfile, OwnProfileWinsInEveryContext)
{
    const Json layout = {{"background_image_path", ""}};
    const Json element = {{"barcode_index", 2}, {"barcode_profile", "  code2 "}};
    // The profile is trimmed but not checked against known names: "code2" is passed on although
    // select_element_payload finds no payload for it. Index 2 would have given "ruvo_top" in the
    // ruvo context.
    EXPECT_EQ(_resolve_barcode_profile(element, layout, render_test::kelvardin_context()), "code2");
    EXPECT_EQ(_resolve_barcode_profile(element, layout, render_test::ruvo_context()), "code2");
}

TEST(BarcodeProfile, IndexMapsToRuvoProfilesOnlyInTheRuvoContext)
{
    const Json layout = {{"background_image_path", ""}};
    struct Case {
        Json element;
        const char* ruvo;
    };
    // Indexes 1 to 3 have a profile. Missing, null and 0 count as 1, while 5 is a valid number
    // without a profile and gives an empty result. A profile made of blanks counts as none, so the
    // index decides.
    const Case cases[] = {
        {{{"barcode_index", 1}}, "ruvo_order"},
        {{{"barcode_index", 2}}, "ruvo_top"},
        {{{"barcode_index", 3}}, "ruvo_sscc_batch"},
        {{{"barcode_index", 2.9}}, "ruvo_top"},  // the fraction is dropped
        {Json::object(), "ruvo_order"},          // missing counts as 1
        {{{"barcode_index", nullptr}}, "ruvo_order"},
        {{{"barcode_index", 0}}, "ruvo_order"},
        {{{"barcode_index", ""}}, "ruvo_order"},
        {{{"barcode_index", 5}}, ""},
        {{{"barcode_index", 2}, {"barcode_profile", "   "}}, "ruvo_top"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element.dump());
        EXPECT_EQ(_resolve_barcode_profile(c.element, layout, render_test::ruvo_context()), c.ruvo);
        // Outside the ruvo context the result is empty, which leaves select_element_payload to go
        // by the index.
        EXPECT_EQ(_resolve_barcode_profile(c.element, layout, render_test::kelvardin_context()), "");
    }
}

TEST(BarcodeProfile, BackgroundFileNamedAfterTheCustomerSelectsTheRuvoContext)
{
    // The recipient context passed below is the other one, so the file name alone must switch it.
    // The match ignores case: "RUVO" in the path selects the ruvo profiles.
    const Json layout = {{"background_image_path", "C:/labels/RUVO_back.png"}};
    EXPECT_EQ(_resolve_barcode_profile({{"barcode_index", 3}}, layout, render_test::kelvardin_context()),
              "ruvo_sscc_batch");
}

TEST(BarcodeProfile, AnIndexTypedAsDigitsReadsAsItsNumber)
{
    const Json layout = {{"background_image_path", ""}};
    struct Case {
        const char* index;
        const char* ruvo;
    };
    // Blanks and a sign are accepted. "0" counts as 1 just like the number 0, but "-2" stays a
    // number without a profile.
    const Case cases[] = {{"2", "ruvo_top"}, {" 3 ", "ruvo_sscc_batch"}, {"+1", "ruvo_order"},
                          {"0", "ruvo_order"}, {"-2", ""},                {"7", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(_resolve_barcode_profile({{"barcode_index", c.index}}, layout, render_test::ruvo_context()), c.ruvo);
    }
    EXPECT_EQ(_get_element_barcode_index({{"barcode_index", "2"}}), 2);
    // The text must be a whole number from end to end, so "2.5" fails although the number 2.9 is
    // cut to 2. The last entry is beyond the range of a 32-bit int and is refused instead of
    // wrapping around.
    for (const char* bad : {"2.5", "2x", "-", "99999999999"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(_get_element_barcode_index({{"barcode_index", bad}}), UserError);
    }
}

TEST(BarcodeProfile, AnIndexThatIsNotANumberIsAnError)
{
    const Json layout = {{"background_image_path", ""}};
    // select_element_payload treats such text differently: it returns no payload. A caller that
    // resolves the profile first therefore gets the error before a payload is selected.
    EXPECT_THROW(_resolve_barcode_profile({{"barcode_index", "two"}}, layout, render_test::ruvo_context()),
                 UserError);
    EXPECT_EQ(_get_element_barcode_index({{"barcode_index", 3}}), 3);
    EXPECT_EQ(_get_element_barcode_index(Json::object()), 1);
}

}  // namespace
}  // namespace zelvor
