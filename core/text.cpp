/*
 * Decodes and encodes UTF-8 one code point at a time, and trims white space on top of the decoder.
 * Decoding consumes at least one byte whatever the input, so loops over damaged text end. A bad
 * byte comes back as a surrogate, which is not white space, so trimming stops at it and keeps it.
 */
#include "core/text.h"

namespace zelvor {

bool is_white_space(char32_t c)
{
    // U+001C to U+001F count too; std::isspace in the C locale does not take them, so it is no
    // replacement here.
    if ((c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20))
        return true;
    switch (c) {
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

char32_t next_code_point(std::string_view text, std::size_t& pos)
{
    const auto byte_at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // The caller must keep pos below text.size(): this byte is read without a check.
    const unsigned char lead = byte_at(pos);
    const char32_t invalid = 0xDC00 + lead;
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2; value = lead & 0x1F; minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3; value = lead & 0x0F; minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4; value = lead & 0x07; minimum = 0x10000;
    } else {
        // Stray continuation bytes end here, as do 0xC0 and 0xC1, which could only begin overlong
        // forms, and 0xF5 upwards.
        ++pos;
        return invalid;
    }
    if (pos + length > text.size()) {
        ++pos;
        return invalid;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte_at(pos + i);
        if ((next & 0xC0) != 0x80) {
            // Only the lead byte is consumed, so the byte that broke the sequence is decoded
            // afresh: C3 41 gives U+DCC3, then "A".
            ++pos;
            return invalid;
        }
        // Each continuation byte adds six bits: C3 B1 starts with 0x03 and ends as 0xF1, "ñ".
        value = (value << 6) | (next & 0x3F);
    }
    // Overlong forms, encoded surrogates and values past U+10FFFF are not UTF-8.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        // E0 80 AF, for example, yields 0x2F, below the three-byte minimum 0x800.
        ++pos;
        return invalid;
    }
    pos += length;
    return value;
}

// The code point is not checked: a U+DC00 + byte value from the decoder is written as three bytes,
// not as the original byte.
void append_utf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string trim(std::string_view text)
{
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t next = begin;
        if (!is_white_space(next_code_point(text, next)))
            break;
        begin = next;
    }
    // The end of the kept text: just after its last character that is not white space.
    std::size_t end = begin;
    // Runs forward over the whole rest, so inner spaces stay once a later character moves end past
    // them. Text of white space alone leaves end at begin and gives an empty string.
    for (std::size_t pos = begin; pos < text.size();) {
        if (!is_white_space(next_code_point(text, pos)))
            end = pos;
    }
    return std::string(text.substr(begin, end - begin));
}

}  // namespace zelvor
