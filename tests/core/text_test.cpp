/*
 * Holds trim, next_code_point and append_utf8 to fixed UTF-8 strings. The decoder walks a string
 * by moving a position forward, and the encoder appends to a string, so their tests run both in
 * loops over mixed lengths.
 */
#include "core/text.h"

#include <gtest/gtest.h>

namespace zelvor {
namespace {

TEST(Trim, DropsAsciiAndUnicodeWhiteSpaceAtBothEnds)
{
    const std::pair<std::string, std::string> cases[] = {
        {"  BA2236104 ", "BA2236104"},
        {"\t\n\v\f\r x \r\n", "x"},
        {"\x1c\x1d\x1e\x1f" "x\x1f", "x"},
        {"\xC2\x85" "x" "\xC2\xA0", "x"},                                    // U+0085, U+00A0
        {"\xE1\x9A\x80" "x" "\xE2\x80\x80\xE2\x80\x8A", "x"},                // U+1680, U+2000, U+200A
        {"\xE2\x80\xA8\xE2\x80\xA9" "x" "\xE2\x80\xAF\xE2\x81\x9F\xE3\x80\x80", "x"},  // U+2028/9, 202F, 205F, 3000
        {"  ŁÓDŹ ", "ŁÓDŹ"},
        {"a  b", "a  b"},                                                      // inner blanks stay
        {"", ""},
        {" \xC2\xA0 ", ""},
        {"\xE2\x80\x8B" "x", "\xE2\x80\x8B" "x"},                              // U+200B is not white space
        {" \xFF ", "\xFF"},                                                    // a stray byte is kept, not eaten
        {" \xC2", "\xC2"},                                                     // a cut sequence at the end
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(trim(text), expected);
    }
}

TEST(NextCodePoint, DecodesUtf8AndTakesABadByteAlone)
{
    // Four characters of one to four bytes come first. After them a byte that starts no valid
    // sequence comes out as 0xDC00 plus its value: C3 before the bracket gives 0xDCC3, and the
    // bracket still decodes. E0 80 80 is overlong and ED A0 80 a surrogate, so both give three
    // results.
    const std::string text = "aą€😀\xFF\xC3(\xE0\x80\x80\xED\xA0\x80";
    std::vector<char32_t> decoded;
    // The loop has no increment, so it ends only if pos moves on at bad bytes too.
    for (std::size_t pos = 0; pos < text.size();)
        decoded.push_back(next_code_point(text, pos));
    const std::vector<char32_t> expected = {U'a',   U'ą',   U'€',   U'😀',  0xDCFF, 0xDCC3, U'(',
                                            0xDCE0, 0xDC80, 0xDC80, 0xDCED, 0xDCA0, 0xDC80};
    EXPECT_EQ(decoded, expected);
}

TEST(AppendUtf8, EncodesEveryLength)
{
    std::string out;
    for (char32_t c : {U'a', U'ą', U'€', U'😀'})
        append_utf8(out, c);
    EXPECT_EQ(out, "aą€😀");
}

}  // namespace
}  // namespace zelvor
