#pragma once
// Text for the console: UTF-8 with LF line ends everywhere. On Windows a
// console window is written in UTF-16, so Polish letters show whatever its
// code page, and redirected output stays UTF-8 bytes without CRs added.

#include <cstdio>
#include <string_view>

namespace zelvor {

// Puts standard output and error in binary mode (Windows); call once at start.
void prepare_console_output();

// In a window program, which Windows starts without a console: sends standard
// output and error to the console of the command prompt that started it, unless
// they already go to a file or a pipe. Nothing elsewhere.
void attach_parent_console();

// Writes UTF-8 text to `stream` (stdout or stderr) and flushes it.
void write_console(std::FILE* stream, std::string_view utf8);

}  // namespace zelvor
