/*
 * Checks the store of label layouts: it is created from given defaults when the file is missing,
 * loaded as it stands, and saved as a whole. The defaults are passed in on each call and serve
 * just to create the file; they do not fill gaps in a store that exists.
 */
#include "storage/layout_store.h"

#include "core/user_error.h"
#include "storage/store_test_helpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace zelvor {
namespace {

using test::read_file_bytes;

const Json DEFAULTS = Json::parse(R"({"builtin": {"page": {"page_w": 592}}})");

TEST(LayoutStore, EnsureWritesTheDefaultsOnlyWhenTheFileIsMissing)
{
    test::TempDataDir dir;
    const QString path = dir.file("layouts.json");
    ensure_layouts_file(path, DEFAULTS);
    EXPECT_EQ(read_file_bytes(path), "{\n  \"builtin\": {\n    \"page\": {\n      \"page_w\": 592\n    }\n  }\n}");
    // An empty object is a valid store with no layouts, so the second call must leave it alone and
    // not bring the defaults back.
    test::write_file_bytes(path, "{}");
    ensure_layouts_file(path, DEFAULTS);
    EXPECT_EQ(read_file_bytes(path), "{}");
}

TEST(LayoutStore, LoadReturnsTheContentUnchanged)
{
    test::TempDataDir dir;
    const QString path = dir.file("layouts.json");
    const std::string stored =
        "{\n  \"z_last_first\": {\n    \"mode\": \"elements\",\n    \"odd\": [\n      null\n    ]\n  },\n"
        "  \"a\": {}\n}";
    test::write_file_bytes(path, stored);
    const Json layouts = load_layouts(path, DEFAULTS);
    // Checks that loading keeps the file's order: "z_last_first" would come second if the keys
    // were sorted.
    EXPECT_EQ(layouts.begin().key(), "z_last_first");
    EXPECT_FALSE(layouts["a"].contains("logo"));  // nothing is completed here
    save_layouts(path, DEFAULTS, layouts);
    EXPECT_EQ(read_file_bytes(path), stored);
}

TEST(LayoutStore, SaveRecreatesADeletedStoreBeforeWritingIt)
{
    test::TempDataDir dir;
    const QString path = dir.file("layouts.json");
    test::WriteRecorder recorder(dir.path());
    save_layouts(path, DEFAULTS, Json::parse(R"({"mine": {}})"));
    // Two writes of one file: the missing store is first created with the defaults, then replaced
    // by the given layouts, and the last line shows that the two are not merged.
    EXPECT_EQ(recorder.writes(), (std::vector<std::string>{"layouts.json", "layouts.json"}));
    EXPECT_EQ(read_file_bytes(path), "{\n  \"mine\": {}\n}");
}

TEST(LayoutStore, StoreOfTheWrongShapeIsRefusedAndLeftAsItWas)
{
    // Each text is valid JSON, null included, so parsing succeeds and the check of the top-level
    // type has to refuse it.
    const char* const cases[] = {"[]", "[{\"kelvardin_a5\": {}}]", "\"text\"", "12", "null"};
    for (const char* bytes : cases) {
        SCOPED_TRACE(bytes);
        test::TempDataDir dir;
        const QString path = dir.file("layouts.json");
        test::write_file_bytes(path, bytes);
        test::WriteRecorder recorder(dir.path());
        try {
            load_layouts(path, DEFAULTS);
            ADD_FAILURE() << "no error";
        } catch (const UserError& error) {
            const std::string message = error.what();
            // The match stops before the name of the type that was found, which differs from case
            // to case.
            EXPECT_EQ(message.rfind("Plik „" + QDir::toNativeSeparators(path).toStdString() +
                                        "” ma niepoprawną zawartość: oczekiwano obiektu JSON z szablonami etykiet, a jest ",
                                    0),
                      0u)
                << message;
        }
        // Refusing must not fall back to writing the defaults, which would destroy content that
        // the user may still want to repair.
        EXPECT_TRUE(recorder.writes().empty());
        EXPECT_EQ(read_file_bytes(path), bytes);
    }
}

}  // namespace
}  // namespace zelvor
