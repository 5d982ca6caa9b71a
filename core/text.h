#pragma once
// UTF-8 text helpers that need no toolkit.

#include <cstddef>
#include <string>
#include <string_view>

namespace zelvor {

// Drops leading and trailing white space (ASCII and Unicode spaces alike).
std::string trim(std::string_view text);

// True for the characters that trimming drops.
bool is_white_space(char32_t code_point);

// Code point of the UTF-8 sequence at `pos`, advancing `pos` past it. A byte
// that starts no valid sequence is taken alone and comes back as U+DC00 + byte,
// a lone surrogate that no printable-character test accepts.
char32_t next_code_point(std::string_view text, std::size_t& pos);

void append_utf8(std::string& out, char32_t code_point);

}  // namespace zelvor
