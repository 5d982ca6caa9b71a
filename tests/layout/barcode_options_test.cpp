#include "layout/barcode_options.h"

#include "core/user_error_message.h"

#include <gtest/gtest.h>

namespace zelvor {
namespace {

using test::user_error_message;

Json with_barcode(const char* barcode_json)
{
    return Json::parse(std::string(R"({"barcode": )") + barcode_json + "}");
}

TEST(BarcodeOptions, ValuesAndDefaults)
{
    EXPECT_EQ(layout_code_set(with_barcode(R"({"code_set": "B"})")), Code128CodeSet::b);
    EXPECT_EQ(layout_code_set(with_barcode(R"({"code_set": "auto"})")), Code128CodeSet::automatic);
    EXPECT_EQ(layout_code_set(with_barcode("{}")), Code128CodeSet::b);
    EXPECT_EQ(layout_code_set(Json::object()), Code128CodeSet::b);
    EXPECT_TRUE(layout_whole_modules(with_barcode(R"({"whole_modules": true})")));
    EXPECT_FALSE(layout_whole_modules(with_barcode(R"({"whole_modules": false})")));
    EXPECT_FALSE(layout_whole_modules(with_barcode("{}")));
    EXPECT_TRUE(layout_fnc1_after_variable(with_barcode("{}")));
    EXPECT_FALSE(layout_fnc1_after_variable(with_barcode(R"({"fnc1_after_variable": false})")));
}

TEST(BarcodeOptions, OtherValuesAreErrorsNamingTheKey)
{
    const std::pair<const char*, const char*> code_sets[] = {
        {R"("C")", "„C”"}, {R"("Auto")", "„Auto”"}, {R"("")", "„”"}, {"null", "null"}, {"2", "a jest liczba."},
    };
    for (const auto& [value, shown] : code_sets) {
        SCOPED_TRACE(value);
        const Json layout = with_barcode((std::string(R"({"code_set": )") + value + "}").c_str());
        const std::string message = user_error_message([&layout] { layout_code_set(layout); });
        EXPECT_NE(message.find("„barcode.code_set” musi być „B” albo „auto”"), std::string::npos) << message;
        EXPECT_NE(message.find(shown), std::string::npos) << message;
    }
    EXPECT_NE(user_error_message([] { layout_whole_modules(with_barcode(R"({"whole_modules": "yes"})")); })
                  .find("„barcode.whole_modules” musi być true albo false, a jest „yes”"),
              std::string::npos);
    EXPECT_NE(user_error_message([] { layout_fnc1_after_variable(with_barcode(R"({"fnc1_after_variable": 0})")); })
                  .find("„barcode.fnc1_after_variable” musi być true albo false, a jest liczba"),
              std::string::npos);
}

}  // namespace
}  // namespace zelvor
