#pragma once
// Code 128 symbol values written as ^BC field data in mode N: explicit start
// and subset invocations, so that the printer encodes exactly these values.

#include <string>
#include <vector>

namespace zelvor {

struct ZplFieldData {
    std::string text;       // between ^FD and ^FS
    bool hex_escapes = false;  // the text holds _XX escapes: the field needs ^FH_
};

// From the symbol values of gs1_128_symbol_values (start, data, check, stop;
// code sets B and C only): ">:" or ">;" for the start, ">8" for FNC1, ">5" and
// ">6" for the switches to C and B, digit pairs in C, and in B every character
// as itself except ">" (written ">0"), "~" (">="), and "^", "_" and "\" (hex
// escapes), so that no character reads as a command or an invocation. The
// check and stop values are left to the printer, which computes the same ones.
// std::invalid_argument for values that are no such symbol.
ZplFieldData zpl_code128_field_data(const std::vector<int>& symbol_values);

}  // namespace zelvor
