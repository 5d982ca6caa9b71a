/*
 * Pins the built-in layouts to a stored fixture and to their expected shape, so an accidental edit
 * of the tables shows up.
 */
#include "catalog/default_layouts.h"

#include "storage/json_file.h"
#include "storage/store_test_helpers.h"

#include <gtest/gtest.h>

namespace zelvor {
namespace {

TEST(DefaultLayouts, MatchTheTablesByteForByte)
{
    // Comparing the written text also catches a changed member order or number format.
    EXPECT_EQ(store_json_text(DEFAULT_LAYOUTS), test::read_file_bytes(test::fixture_path("store/default_layouts.json")));
}

TEST(DefaultLayouts, TwoClassicLayoutsWithElevenSections)
{
    // Stops here on a wrong count, since begin() on an empty store has no key to read.
    ASSERT_EQ(DEFAULT_LAYOUTS.size(), 2u);
    EXPECT_EQ(DEFAULT_LAYOUTS.begin().key(), "kelvardin_a5");
    for (const auto& item : DEFAULT_LAYOUTS.items()) {
        SCOPED_TRACE(item.key());
        std::vector<std::string> sections;
        for (const auto& section : item.value().items())
            sections.push_back(section.key());
        // The vectors compare in order, so a moved section fails as well as a missing one.
        EXPECT_EQ(sections, (std::vector<std::string>{"page", "base", "logo", "sender", "receiver", "line", "table",
                                                      "barcode", "fonts", "colors", "texts"}));
        EXPECT_EQ(item.value()["barcode"].size(), 34u);
    }
}

}  // namespace
}  // namespace zelvor
