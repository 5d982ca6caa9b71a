/*
 * Checks reading and writing of JSON stores, the wording of their errors, and the text helpers
 * used for names and values. Writing is compared byte for byte, since a store that is read and
 * saved unchanged must not change on disk. Reading is tried with broken, too deep, too large and
 * non-regular files, each of which must end in a UserError that names the path. Temporary folders
 * keep the cases apart, and a recorder shows which files were written and in what order.
 */
#include "storage/json_file.h"

#include "storage/file_errors.h"

#include "core/user_error.h"
#include "storage/json_text.h"
#include "storage/store_test_helpers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace zelvor {
namespace {

using test::read_file_bytes;
using test::write_file_bytes;

TEST(JsonFile, WritesTheStoreFormat)
{
    test::TempDataDir dir;
    const QString path = dir.file("store.json");
    Json value = Json::object();
    value["name"] = "Łódź Süd";
    value["list"] = Json::array({1, 2.5, true, nullptr});
    value["empty_object"] = Json::object();
    value["empty_list"] = Json::array();
    value["scale"] = 1.0;
    write_json_file(path, value);
    // The expected bytes fix the whole format: two blanks of indent, members in the order of
    // insertion, letters outside ASCII written as they are, empty containers on one line, 1.0 with
    // its decimal part, and no line break at the end.
    EXPECT_EQ(read_file_bytes(path),
              "{\n"
              "  \"name\": \"Łódź Süd\",\n"
              "  \"list\": [\n"
              "    1,\n"
              "    2.5,\n"
              "    true,\n"
              "    null\n"
              "  ],\n"
              "  \"empty_object\": {},\n"
              "  \"empty_list\": [],\n"
              "  \"scale\": 1.0\n"
              "}");
}

TEST(JsonFile, MemberOrderAndUnknownKeysSurviveReadAndWrite)
{
    test::TempDataDir dir;
    const QString path = dir.file("order.json");
    // The keys are out of alphabetical order on purpose: a container that sorts its members would
    // put "alpha" before "zeta" and fail the comparison.
    const std::string original =
        "{\n  \"zeta\": 1,\n  \"alpha\": {\n    \"y\": \"ż\",\n    \"x\": [\n      \"b\",\n      \"a\"\n    ]\n  },"
        "\n  \"unknown_key\": null,\n  \"m\": -3.25\n}";
    write_file_bytes(path, original);
    write_json_file(path, read_json_file(path));
    EXPECT_EQ(read_file_bytes(path), original);
}

TEST(JsonFile, WritesTheFixtureStoresByteForByte)
{
    test::TempDataDir dir;
    for (const char* name : {"store/recipients_builtin.json", "store/profile_kelvardin.json",
                             "store/profile_ruvo.json", "store/default_layouts.json"}) {
        SCOPED_TRACE(name);
        const QString copy = dir.file("copy.json");
        // Each round overwrites the same copy, so a longer store followed by a shorter one must
        // leave no old bytes behind.
        write_json_file(copy, read_json_file(test::fixture_path(name)));
        EXPECT_EQ(read_file_bytes(copy), read_file_bytes(test::fixture_path(name)));
    }
}

// One broken file and the end of the message it must cause; the path is checked separately, as it
// differs on each run.
struct ReadFailure {
    const char* name;
    const char* bytes;  // nullptr: no file at all
    const char* expected_tail;
};

TEST(JsonFile, ReadFailuresNameTheFileAndTheFault)
{
    // Nesting this deep could exhaust the stack of a parser that calls itself for each level, so
    // the test needs the depth limit to end in an ordinary error. The third text, one level past
    // the limit, pins the exact boundary together with NestingUpToTheLimitIsRead.
    const std::string deep_arrays = test::nested_json(80000, false);
    const std::string deep_objects = test::nested_json(80000, true);
    const std::string one_too_deep = test::nested_json(MAX_JSON_DEPTH + 1, false);
    // Columns start at 1. In the third line of the syntax case, two blanks, "b" in quotes and a
    // blank fill columns 1 to 6, so the stray 2 is at 7. In the żółw case the closing bracket is
    // character 10 but byte 13, as three of the letters take two bytes each. The truncated text
    // has 11 characters, and the error points just past them, at 12.
    const ReadFailure cases[] = {
        {"missing file", nullptr, ": plik nie istnieje."},
        {"empty file", "", " nie zawiera poprawnego JSON: plik jest pusty."},
        {"blanks only", " \n\t", " nie zawiera poprawnego JSON: plik jest pusty."},
        {"syntax error on line 3", "{\n  \"a\": 1,\n  \"b\" 2\n}",
         " nie zawiera poprawnego JSON: błąd składni w wierszu 3, kolumnie 7."},
        {"column counts characters", "[\"żółw\", ]", " nie zawiera poprawnego JSON: błąd składni w wierszu 1, kolumnie 10."},
        {"truncated file", "{\"a\": [1, 2", " nie zawiera poprawnego JSON: błąd składni w wierszu 1, kolumnie 12."},
        {"number out of range", "{\"page_w\": 1e400}", " nie zawiera poprawnego JSON: liczba poza zakresem."},
        {"invalid UTF-8", "[\"a\xff\"]", " nie zawiera poprawnego JSON: niepoprawny znak UTF-8 w wierszu 1, kolumnie 4."},
        {"80,000 nested arrays", deep_arrays.c_str(),
         " nie zawiera poprawnego JSON: tablice i obiekty są zagnieżdżone głębiej niż 100 poziomów."},
        {"80,000 nested objects", deep_objects.c_str(),
         " nie zawiera poprawnego JSON: tablice i obiekty są zagnieżdżone głębiej niż 100 poziomów."},
        {"one level too deep", one_too_deep.c_str(),
         " nie zawiera poprawnego JSON: tablice i obiekty są zagnieżdżone głębiej niż 100 poziomów."},
    };
    for (const ReadFailure& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDataDir dir;
        const QString path = dir.file("broken.json");
        // A null pointer skips the write, so the path names no file; an empty string still creates
        // one, and the two have different messages.
        if (c.bytes != nullptr)
            write_file_bytes(path, c.bytes);
        try {
            read_json_file(path);
            ADD_FAILURE() << "no error";
        } catch (const UserError& error) {
            const std::string message = error.what();
            const std::string quoted = "„" + QDir::toNativeSeparators(path).toStdString() + "”";
            EXPECT_NE(message.find(quoted), std::string::npos) << message;
            // The length is tested first because the subtraction below is unsigned: a message
            // shorter than the tail would wrap round to a huge position and make compare() throw.
            EXPECT_TRUE(message.size() >= std::string(c.expected_tail).size() &&
                        message.compare(message.size() - std::string(c.expected_tail).size(), std::string::npos,
                                        c.expected_tail) == 0)
                << message;
        }
    }
}

TEST(JsonFile, NestingUpToTheLimitIsRead)
{
    test::TempDataDir dir;
    write_file_bytes(dir.file("deep.json"), test::nested_json(MAX_JSON_DEPTH, false));
    Json value = read_json_file(dir.file("deep.json"));
    int depth = 0;
    // Walks down through the first elements and counts the arrays: [[[]]] gives 3. The innermost
    // array is counted before the loop stops, since it has no element 0 to step into.
    for (const Json* level = &value; level->is_array(); level = &(*level)[0]) {
        ++depth;
        if (level->empty())
            break;
    }
    EXPECT_EQ(depth, MAX_JSON_DEPTH);
}

TEST(JsonFile, DirectoryInsteadOfFileIsReported)
{
    test::TempDataDir dir;
    QDir().mkpath(dir.file("folder.json"));
    try {
        read_json_file(dir.file("folder.json"));
        FAIL() << "no error";
    } catch (const UserError& error) {
        EXPECT_NE(std::string(error.what()).find("to jest katalog, a nie plik"), std::string::npos);
    }
}

#ifndef Q_OS_WIN
// A FIFO or a device would block or never end; a file over the cap would fill the memory.
TEST(JsonFile, OnlyRegularFilesWithinTheCapAreRead)
{
    // make() puts the odd file at the given path, and why is the rest of the message after the
    // quoted path.
    struct Case {
        const char* name;
        // Returns void because the ASSERT macros need that. A failed one leaves just this
        // function, and the test goes on to read the path.
        std::function<void(const QString&)> make;
        const char* why;
    };
    const Case cases[] = {
        {"a FIFO", [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
         ": to nie jest zwykły plik (np. potok albo urządzenie)."},
        {"a link to /dev/zero", [](const QString& path) { ASSERT_TRUE(QFile::link("/dev/zero", path)); },
         ": to nie jest zwykły plik (np. potok albo urządzenie)."},
        {"a link to a FIFO",
         [](const QString& path) {
             // The FIFO lies beside the link, so the check has to judge what the link leads to and
             // not the link itself.
             ASSERT_EQ(::mkfifo(QFile::encodeName(path + ".fifo").constData(), 0600), 0);
             ASSERT_TRUE(QFile::link(path + ".fifo", path));
         },
         ": to nie jest zwykły plik (np. potok albo urządzenie)."},
        {"one byte over 64 MB",
         [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // One byte over the cap is the smallest size that must be refused.
             ASSERT_TRUE(file.resize(MAX_STORE_FILE_BYTES + 1));  // sparse: nothing is written
         },
         ": plik jest za duży (ponad 64 MB)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDataDir dir;
        const QString path = dir.file("layouts.json");
        c.make(path);
        try {
            read_json_file(path);
            ADD_FAILURE() << "no error";
        } catch (const UserError& error) {
            // The whole message is compared here, not just its end as for the broken contents
            // above.
            EXPECT_EQ(std::string(error.what()),
                      "Nie można odczytać pliku „" + QDir::toNativeSeparators(path).toStdString() + "”" + c.why);
        }
    }
}

TEST(FileErrors, FullDiskInPolish)
{
    // On Linux this device refuses each write with ENOSPC. Unbuffered matters: with a buffer,
    // write() could report success and the error would show up at the flush.
    QFile full("/dev/full");
    if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        GTEST_SKIP() << "no /dev/full";
    EXPECT_EQ(full.write("x", 1), -1);
    EXPECT_EQ(file_error_text(full), "brak miejsca na dysku");
    EXPECT_EQ(system_error_text(ENOSPC), "brak miejsca na dysku");
    // A number without a text of its own still appears in the message, so the cause can be looked
    // up.
    EXPECT_EQ(system_error_text(123456), "błąd systemu nr 123456");
}
#endif

TEST(JsonFile, FailedWriteNamesTheFileAndLeavesNothingBehind)
{
    test::TempDataDir dir;
    const QString path = dir.file("no_such_folder/store.json");
    try {
        write_json_file(path, Json::array());
        FAIL() << "no error";
    } catch (const UserError& error) {
        const std::string message = error.what();
        // rfind with position 0 can match at the start alone, so 0 means that the message begins
        // with this text; the system's reason after it is left open.
        EXPECT_EQ(message.rfind("Nie udało się zapisać pliku „" + QDir::toNativeSeparators(path).toStdString() + "”", 0),
                  0u)
            << message;
    }
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(JsonFile, ReplacesTheWholeFileAndLeavesNoTemporaryFile)
{
    test::TempDataDir dir;
    const QString path = dir.file("store.json");
    // The old file has 5002 bytes and the new one 9, so writing over it in place without cutting
    // it would leave old blanks at the end.
    write_file_bytes(path, std::string(5000, ' ') + "[]");
    write_json_file(path, Json::array({"a"}));
    EXPECT_EQ(read_file_bytes(path), "[\n  \"a\"\n]");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"store.json"});
}

TEST(JsonFile, ObserverSeesEveryWriteInOrder)
{
    test::TempDataDir dir;
    {
        // The recorder's lifetime is the period of observation, so it sits in a block that ends
        // before the last write.
        test::WriteRecorder recorder(dir.path());
        write_json_file(dir.file("b.json"), Json::object());
        write_json_file(dir.file("a.json"), Json::object());
        write_json_file(dir.file("b.json"), Json::array());
        // The second write of b.json is listed again: repeated writes are not merged.
        EXPECT_EQ(recorder.writes(), (std::vector<std::string>{"b.json", "a.json", "b.json"}));
    }
    // Gone with the recorder: later writes are not reported anywhere.
    write_json_file(dir.file("c.json"), Json::object());
}

TEST(JsonText, UnicodeAwareTrimAndLowerCase)
{
    EXPECT_EQ(trimmed_lower_text("  ŁÓDŹ "), "łódź");
    EXPECT_EQ(trimmed_text("\t ŁÓDŹ \n"), "ŁÓDŹ");
    EXPECT_EQ(trimmed_lower_text("\xC2\xA0RUVO\xC2\xA0"), "ruvo");  // no-break spaces
    // A name key folds case and trims the ends but keeps the single blanks between words.
    EXPECT_EQ(name_key(" Molkerei KELVARDIN eG "), "molkerei kelvardin eg");
}

// Names lose the same characters as the batch data does, and lower-case as
// Unicode says, the word-final sigma included.
TEST(JsonText, NameKeysFollowUnicodeTrimAndLowerCase)
{
    // Bytes are spelled out because many of these characters are invisible or look alike. A sigma
    // becomes the final form when a letter stands before it and none follows in the word, so ΟΣ
    // ends in ς while ΣΑ starts with σ. The last row grows: one capital letter becomes two code
    // points.
    const std::pair<const char*, const char*> cases[] = {
        {"\x1Cruvo\x1F", "ruvo"},                      // information separators are white space too
        {"\xE2\x80\x82RUVO\xE3\x80\x80", "ruvo"},      // en space, ideographic space
        {"\xE2\x80\x8Bruvo", "\xE2\x80\x8Bruvo"},      // a zero-width space is no white space
        {"\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3", "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82"},  // ΟΔΟΣ -> οδος, final sigma
        {"\xCE\xA3\xCE\x91", "\xCF\x83\xCE\xB1"},    // ΣΑ -> σα: a leading sigma is not final
        {"\xCE\x91\xCE\xA3'", "\xCE\xB1\xCF\x82'"},  // ΑΣ' -> ας': the apostrophe is looked through
        {"\xCE\x91\xCE\xA3 \xCE\x92", "\xCE\xB1\xCF\x82 \xCE\xB2"},  // ends a word before a blank
        {"\xC4\xB0", "i\xCC\x87"},                    // İ -> i + combining dot above
    };
    for (const auto& [name, key] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(name_key(name), key);
    }
    EXPECT_EQ(trimmed_text("\x1D Molkerei Kelvardin eG\x1E"), "Molkerei Kelvardin eG");
    EXPECT_EQ(lower_text("\xCE\x9F\xCE\xA3 "), "\xCE\xBF\xCF\x82 ");  // no trimming there
}

TEST(JsonText, ValuesAsText)
{
    Json record = Json::parse(R"({"s": "x", "n": null, "i": 5, "f": 1.5, "b": true})");
    EXPECT_EQ(member_text(record, "s"), "x");
    // Null and a missing member both read as empty text, so this function cannot tell them apart.
    EXPECT_EQ(member_text(record, "n"), "");
    EXPECT_EQ(member_text(record, "missing"), "");
    EXPECT_EQ(member_text(record, "i"), "5");
    EXPECT_EQ(member_text(record, "f"), "1.5");
    EXPECT_EQ(member_text(record, "b"), "true");
    // A value that is not an object has no members and gives empty text instead of an error.
    EXPECT_EQ(member_text(Json::array(), "s"), "");
}

}  // namespace
}  // namespace zelvor
