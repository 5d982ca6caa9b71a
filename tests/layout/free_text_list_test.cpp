// The free texts and the table geometry as print and preview both read them.

#include "core/user_error.h"
#include "layout/free_text_list.h"
#include "layout/table_geometry.h"

#include <gtest/gtest.h>

#include <functional>

namespace zelvor {
namespace {

std::string error_of(const std::function<void()>& read)
{
    try {
        read();
    } catch (const UserError& error) {
        return error.what();
    }
    return "no error";
}

TEST(FreeTextList, MissingNullOrAListAndNothingElse)
{
    EXPECT_EQ(free_text_list(Json::object()), nullptr);
    EXPECT_EQ(free_text_list(Json::parse(R"({"free_texts": null})")), nullptr);
    const Json layout = Json::parse(R"({"free_texts": []})");
    EXPECT_EQ(free_text_list(layout), &layout["free_texts"]);
    EXPECT_EQ(error_of([] { free_text_list(Json::parse(R"({"free_texts": {"text": "a"}})")); }),
              "Niepoprawny układ etykiety: „free_texts” musi być listą.");
}

TEST(FreeTextList, EntriesAsTheRenderersGetThem)
{
    const Json list = Json::parse(R"([null, "", {"text": "   "}, {},
        {"text": " Chłodzić \n", "x": 12, "y": 7.9, "font_size": 2, "width": " 40 ", "color": "#ff0000"},
        {"text": 5, "width": 0}, {"text": "w", "width": "abc"}, {"text": "d"}, 3])");
    for (std::size_t i : {0u, 1u, 2u, 3u})
        EXPECT_FALSE(read_free_text(list, i).has_value()) << i;

    const std::optional<FreeText> full = read_free_text(list, 4);
    ASSERT_TRUE(full.has_value());
    EXPECT_EQ(full->index, 4u);
    EXPECT_EQ(full->text, "Chłodzić");
    EXPECT_EQ(full->x, 12);
    EXPECT_EQ(full->y, 7);
    EXPECT_EQ(full->font_size, 6);  // never below 6
    EXPECT_EQ(full->width, 40);
    EXPECT_EQ(full->record, &list[4]);

    EXPECT_EQ(read_free_text(list, 5)->text, "5");
    EXPECT_EQ(read_free_text(list, 5)->width, 0);  // a number: wraps at one pixel
    EXPECT_EQ(read_free_text(list, 6)->width, std::nullopt);
    const std::optional<FreeText> plain = read_free_text(list, 7);
    EXPECT_EQ(plain->x, 0);
    EXPECT_EQ(plain->font_size, 12);
    EXPECT_EQ(plain->width, std::nullopt);
    EXPECT_EQ(error_of([&] { read_free_text(list, 8); }),
              "Niepoprawny układ etykiety: wpis nr 9 listy „free_texts” nie jest obiektem.");
}

TEST(TableGeometry, SecondColumnIsReadOnlyWhereAsked)
{
    const Json table = Json::parse(R"({"x": 10, "y": 179, "w": 548.9, "h_product": 28, "h_row1": 44,
        "h_row2": 44, "h_row3": 44, "col1": 210, "text_pad_x": 8, "product_y": 5, "label_y": 4, "value_y": 22})");
    const TableGeometryUnits t = read_table_geometry(table, false);
    EXPECT_EQ(t.y, 179);
    EXPECT_EQ(t.w, 548.9);
    EXPECT_EQ(t.col2, std::nullopt);
    EXPECT_EQ(t.value_y, 22);
    // The first missing key is named, in the order print and preview have always read them.
    const std::string missing = error_of([&] { read_table_geometry(table, true); });
    EXPECT_NE(missing.find("col2"), std::string::npos) << missing;
    Json two_missing = table;
    two_missing.erase("h_row2");
    const std::string first = error_of([&] { read_table_geometry(two_missing, true); });
    EXPECT_NE(first.find("h_row2"), std::string::npos) << first;
}

}  // namespace
}  // namespace zelvor
