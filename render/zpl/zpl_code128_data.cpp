#include "render/zpl/zpl_code128_data.h"

#include "core/code128.h"

#include <stdexcept>

namespace zelvor {

namespace {

void append_set_b_character(ZplFieldData& data, int value)
{
    const char character = static_cast<char>(value + 32);
    switch (character) {
    case '>':
        data.text += ">0";  // value 30; "><" would be value 62, a '^'
        return;
    case '~':
        data.text += ">=";
        return;
    case '^':
    case '_':
    case '\\': {
        static constexpr char HEX[] = "0123456789ABCDEF";
        data.text += '_';
        data.text += HEX[(character >> 4) & 0xF];
        data.text += HEX[character & 0xF];
        data.hex_escapes = true;
        return;
    }
    default:
        data.text += character;
    }
}

}  // namespace

ZplFieldData zpl_code128_field_data(const std::vector<int>& symbol_values)
{
    if (symbol_values.size() < 3 || symbol_values.back() != STOP)
        throw std::invalid_argument("zpl_code128_field_data: no complete symbol");
    ZplFieldData data;
    bool set_c = false;
    if (symbol_values.front() == START_C) {
        set_c = true;
        data.text = ">;";
    } else if (symbol_values.front() == START_B) {
        data.text = ">:";
    } else {
        throw std::invalid_argument("zpl_code128_field_data: a start other than B or C");
    }
    // The last two values are the check character and the stop.
    for (std::size_t i = 1; i + 2 < symbol_values.size(); ++i) {
        const int value = symbol_values[i];
        if (value == FNC1) {
            data.text += ">8";
        } else if (set_c && value == CODE_B) {
            data.text += ">6";
            set_c = false;
        } else if (!set_c && value == CODE_C) {
            data.text += ">5";
            set_c = true;
        } else if (set_c && value >= 0 && value <= 99) {
            data.text += static_cast<char>('0' + value / 10);
            data.text += static_cast<char>('0' + value % 10);
        } else if (!set_c && value >= 0 && value <= 94) {
            append_set_b_character(data, value);
        } else {
            throw std::invalid_argument("zpl_code128_field_data: value " + std::to_string(value) +
                                        " has no place here");
        }
    }
    return data;
}

}  // namespace zelvor
