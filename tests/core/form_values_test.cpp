#include "core/form_values.h"

#include "core/user_error_message.h"

#include <gtest/gtest.h>

namespace zelvor {
namespace {

using test::user_error_message;

TEST(FormValues, DefaultsAreTheTwelveFormTexts)
{
    const FormValues expected = {
        {"product", "Papiersäcke Muster (100001)"}, {"size", "50x85x15"}, {"ean", "05901111222204"},
        {"batch", "06"}, {"serial", "2026"}, {"weight", "527.5"}, {"order", "BA2236104"}, {"qty", "1360"},
        {"date", "13.03.2026"}, {"prefix", "0590111122220"}, {"sscc_start", "1"}, {"pallets", "3"},
    };
    EXPECT_EQ(default_form_values(), expected);
    for (std::string_view key : FORM_FIELD_KEYS)
        EXPECT_TRUE(default_form_values().count(std::string(key))) << key;
}

TEST(FormValues, KnowsTheFieldKeys)
{
    for (std::string_view key : FORM_FIELD_KEYS)
        EXPECT_TRUE(is_form_field_key(key)) << key;
    for (std::string_view key : {"", "Product", "weight ", "recipient", "sscc"})
        EXPECT_FALSE(is_form_field_key(key)) << key;
    EXPECT_EQ(form_value(default_form_values(), "qty"), "1360");
    EXPECT_EQ(form_value(FormValues{}, "qty"), "");
}

TEST(LabelInputFromForm, TakesTextsAsTypedAndConvertsTheNumbers)
{
    FormValues form = default_form_values();
    form["order"] = " BA2236104 ";
    form["weight"] = " 527,5 ";
    form["pallets"] = " 2 ";
    const LabelInput input = build_label_input_from_form(form, false);
    EXPECT_EQ(input.ean, "05901111222204");
    EXPECT_EQ(input.order_number_400, " BA2236104 ");
    EXPECT_EQ(input.batch_10, "06");
    EXPECT_EQ(input.production_date, "13.03.2026");
    EXPECT_EQ(input.weight_kg.to_plain_string(), "527.5");
    EXPECT_EQ(input.quantity_per_pallet, 1360);
    EXPECT_EQ(input.sscc_prefix, "0590111122220");
    EXPECT_EQ(input.sscc_serial_start, 1);
    EXPECT_EQ(input.pallets_count, 2);
}

TEST(LabelInputFromForm, TakesTheBatchFromTheSerialForRuvo)
{
    FormValues form = default_form_values();
    form["serial"] = " 2026 ";
    EXPECT_EQ(build_label_input_from_form(form, true).batch_10, " 2026 ");
    EXPECT_EQ(build_label_input_from_form(form, false).batch_10, "06");
    const std::vector<GeneratedLabel> labels = generate_labels(build_label_input_from_form(form, true));
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels[0].code_2_hri, "(02)05901111222204(10)2026(3103)527500");
}

TEST(LabelInputFromForm, ReportsTheFirstFieldThatCannotBeRead)
{
    struct Case {
        std::vector<std::pair<std::string, std::string>> changes;
        std::string message;
    };
    const Case cases[] = {
        {{{"weight", "x"}, {"qty", "y"}, {"sscc_start", "z"}, {"pallets", "w"}},
         "Niepoprawna waga netto: „x”. Wpisz liczbę, np. 527,5."},
        {{{"qty", "1360.0"}, {"sscc_start", "z"}, {"pallets", "w"}},
         "Niepoprawna ilość na palecie: „1360.0”. Wpisz liczbę całkowitą."},
        {{{"sscc_start", "z"}, {"pallets", "w"}}, "Niepoprawny start SSCC: „z”. Wpisz liczbę całkowitą."},
        {{{"pallets", ""}}, "Niepoprawna liczba palet: „”. Wpisz liczbę całkowitą."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        FormValues form = default_form_values();
        form["date"] = "not a date";  // the texts are not judged here
        for (const auto& [key, value] : c.changes)
            form[key] = value;
        EXPECT_EQ(user_error_message([&] { build_label_input_from_form(form, false); }), c.message);
    }
}

TEST(LabelInputFromForm, ReadsAMissingNumberFieldAsEmpty)
{
    FormValues form = default_form_values();
    form.erase("qty");
    EXPECT_EQ(user_error_message([&] { build_label_input_from_form(form, false); }),
              "Niepoprawna ilość na palecie: „”. Wpisz liczbę całkowitą.");
}

}  // namespace
}  // namespace zelvor
