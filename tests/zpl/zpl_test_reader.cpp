#include "zpl/zpl_test_reader.h"

#include "core/code128.h"
#include "support/test_support.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>

namespace zelvor::zpl_test {

namespace {

bool is_prefix(char c)
{
    return c == '^' || c == '~';
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts(1);
    for (const char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

int number(const std::string& text)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0')
        ADD_FAILURE() << "not a number: \"" << text << "\"";
    return static_cast<int>(value);
}

int base64_value(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

std::vector<std::uint8_t> from_base64(const std::string& text)
{
    std::vector<std::uint8_t> out;
    unsigned buffer = 0;
    int bits = 0;
    for (const char c : text) {
        if (c == '=')
            break;
        const int v = base64_value(c);
        if (v < 0) {
            ADD_FAILURE() << "not base64: " << c;
            return {};
        }
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

// CRC-16/XMODEM bit by bit, apart from the program's table-driven one.
unsigned crc_xmodem(const std::string& text)
{
    unsigned crc = 0;
    for (const char c : text) {
        crc ^= static_cast<unsigned>(static_cast<unsigned char>(c)) << 8;
        for (int i = 0; i < 8; ++i)
            crc = (crc & 0x8000) ? ((crc << 1) ^ 0x1021) & 0xFFFF : (crc << 1) & 0xFFFF;
    }
    return crc;
}

GraphicField read_graphic(const std::string& args, int x, int y)
{
    GraphicField field;
    field.x = x;
    field.y = y;
    // "A,b,c,r,:Z64:data:crc"
    const std::vector<std::string> parts = split(args, ',');
    if (parts.size() != 5 || parts[0] != "A") {
        ADD_FAILURE() << "^GF arguments: " << args.substr(0, 40);
        return field;
    }
    field.total_bytes = number(parts[1]);
    EXPECT_EQ(parts[2], parts[1]) << "^GFA's field count differs from its byte count";
    field.row_bytes = number(parts[3]);
    const std::string& data = parts[4];
    if (data.rfind(":Z64:", 0) != 0) {
        ADD_FAILURE() << "^GFA data without :Z64:";
        return field;
    }
    const std::size_t crc_at = data.rfind(':');
    const std::string encoded = data.substr(5, crc_at - 5);
    const std::string crc = data.substr(crc_at + 1);
    EXPECT_EQ(crc.size(), 4u);
    field.crc_ok = std::strtoul(crc.c_str(), nullptr, 16) == crc_xmodem(encoded);
    const std::vector<std::uint8_t> packed = from_base64(encoded);
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(field.total_bytes));
    uLongf size = static_cast<uLongf>(bits.size());
    if (uncompress(bits.data(), &size, packed.data(), static_cast<uLong>(packed.size())) == Z_OK &&
        size == bits.size())
        field.bits = std::move(bits);
    return field;
}

}  // namespace

bool GraphicField::black(int px, int py) const
{
    if (px < 0 || py < 0 || px >= width() || py >= height())
        return false;
    const std::uint8_t byte = bits[static_cast<std::size_t>(py * row_bytes + px / 8)];
    return (byte & (0x80 >> (px % 8))) != 0;
}

std::vector<Command> read_commands(const std::string& job)
{
    std::vector<Command> commands;
    std::size_t i = 0;
    while (i < job.size() && !is_prefix(job[i])) {
        if (job[i] != '\n' && job[i] != '\r')
            ADD_FAILURE() << "text before the first command: " << job.substr(i, 20);
        ++i;
    }
    while (i < job.size()) {
        Command command;
        command.name = job.substr(i, 3);
        i += 3;
        while (i < job.size() && !is_prefix(job[i]))
            command.args += job[i++];
        while (!command.args.empty() && (command.args.back() == '\n' || command.args.back() == '\r'))
            command.args.pop_back();
        commands.push_back(std::move(command));
    }
    return commands;
}

std::vector<std::vector<Command>> read_formats(const std::string& job)
{
    std::vector<std::vector<Command>> formats;
    bool open = false;
    for (Command& command : read_commands(job)) {
        if (command.name == "^XA") {
            EXPECT_FALSE(open) << "^XA inside a format";
            formats.emplace_back();
            open = true;
        } else if (command.name == "^XZ") {
            EXPECT_TRUE(open) << "^XZ outside a format";
            open = false;
        } else if (open) {
            formats.back().push_back(std::move(command));
        } else {
            ADD_FAILURE() << "a command outside a format: " << command.name;
        }
    }
    EXPECT_FALSE(open) << "a format without ^XZ";
    return formats;
}

namespace {

enum class Subset { A, B, C };
constexpr int START_A = 103;

// The ZPL II guide's table of Code 128 invocation codes for ^BC: the symbol
// value each two-character code stands for, whatever the subset.
std::optional<int> invocation_value(char code)
{
    switch (code) {
    case '<': return 62;
    case '0': return 30;
    case '=': return 94;
    case '1': return 95;
    case '2': return 96;   // FNC3
    case '3': return 97;   // FNC2
    case '4': return 98;   // SHIFT
    case '5': return 99;   // CODE C in A and B
    case '6': return 100;  // CODE B in A and C, FNC4 in B
    case '7': return 101;  // CODE A in B and C, FNC4 in A
    case '8': return 102;  // FNC1
    default: return std::nullopt;
    }
}

// The guide leaves these codes blank under subset C: they have no meaning there.
bool invocation_allowed_in_c(char code)
{
    return code == '2' || code == '3' || code == '6' || code == '7' || code == '8';
}

// The subset after `value` in `subset`: the code-set switches, and nothing else.
Subset subset_after(Subset subset, int value)
{
    if (value == 99 && subset != Subset::C)
        return Subset::C;
    if (value == 100 && subset != Subset::B)
        return Subset::B;
    if (value == 101 && subset != Subset::A)
        return Subset::A;
    return subset;
}

// A character of the field's data as a value of subset A or B; nothing outside it.
std::optional<int> character_value(unsigned char c, Subset subset)
{
    if (subset == Subset::B)
        return c >= 32 && c <= 127 ? std::optional<int>(c - 32) : std::nullopt;
    if (c >= 32 && c <= 95)
        return c - 32;
    if (c < 32)
        return c + 64;
    return std::nullopt;
}

}  // namespace

void decode_barcode_data(BarcodeField& field)
{
    // ^FH first: an escape becomes its character before the invocation codes are read.
    std::string data;
    for (std::size_t i = 0; i < field.raw_data.size(); ++i) {
        const char c = field.raw_data[i];
        if (field.hex && c == '_' && i + 2 < field.raw_data.size() && std::isxdigit(static_cast<unsigned char>(field.raw_data[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(field.raw_data[i + 2]))) {
            data += static_cast<char>(std::strtol(field.raw_data.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            data += c;
        }
    }
    field.values.clear();
    field.text.clear();
    field.fnc1_first = false;
    const auto invalid = [&](const std::string& why) {
        ADD_FAILURE() << "^BC data " << field.raw_data << ": " << why;
        field.values.clear();
        field.text.clear();
    };
    std::size_t i = 0;
    Subset subset = Subset::B;  // mode N without a start code
    int start = START_B;
    if (data.size() >= 2 && data[0] == '>' && (data[1] == '9' || data[1] == ':' || data[1] == ';')) {
        subset = data[1] == '9' ? Subset::A : data[1] == ':' ? Subset::B : Subset::C;
        start = data[1] == '9' ? START_A : data[1] == ':' ? START_B : START_C;
        i = 2;
    }
    std::vector<int> values = {start};
    while (i < data.size()) {
        const char c = data[i];
        if (c == '>') {
            if (i + 1 >= data.size())
                return invalid("a lone > at the end");
            const char code = data[i + 1];
            i += 2;
            const std::optional<int> value = invocation_value(code);
            if (!value)
                return invalid(std::string("no invocation code >") + code);
            if (subset == Subset::C && !invocation_allowed_in_c(code))
                return invalid(std::string(">") + code + " has no meaning in subset C");
            if (*value == 98)
                return invalid("SHIFT: not read by this model");
            values.push_back(*value);
            subset = subset_after(subset, *value);
        } else if (subset == Subset::C) {
            if (i + 1 >= data.size() || !std::isdigit(static_cast<unsigned char>(c)) ||
                !std::isdigit(static_cast<unsigned char>(data[i + 1])))
                return invalid("subset C without a digit pair");
            values.push_back((c - '0') * 10 + (data[i + 1] - '0'));
            i += 2;
        } else {
            const std::optional<int> value = character_value(static_cast<unsigned char>(c), subset);
            if (!value)
                return invalid("a character outside its subset");
            values.push_back(*value);
            ++i;
        }
    }
    long long sum = values.front();
    for (std::size_t p = 1; p < values.size(); ++p)
        sum += static_cast<long long>(values[p]) * static_cast<long long>(p);
    values.push_back(static_cast<int>(sum % 103));
    values.push_back(STOP);
    field.fnc1_first = values.size() > 1 && values[1] == FNC1;
    field.values = std::move(values);
    // What a scanner reads from the bars these values make, not what the data was meant to say.
    BarcodeField drawn = field;
    drawn.module_dots = 2;
    drawn.height = 24;
    const test::DecodedSymbol read = test::decode_symbol(draw_barcode_bars(drawn, 12));
    if (!read.found)
        return invalid("the bars of its values don't scan");
    field.text = read.text;
}

Format read_format(const std::vector<Command>& commands)
{
    Format format;
    int x = 0, y = 0, module_dots = 0;
    std::optional<BarcodeField> pending;
    bool hex = false;
    for (const Command& c : commands) {
        if (c.name == "^CI") {
            format.character_set = c.args;
        } else if (c.name == "^PW") {
            format.print_width = number(c.args);
        } else if (c.name == "^LL") {
            format.label_length = number(c.args);
        } else if (c.name == "^LH") {
            format.home_zero = c.args == "0,0";
        } else if (c.name == "^PQ") {
            format.copies = number(c.args);
        } else if (c.name == "~SD") {
            format.darkness = number(c.args);
        } else if (c.name == "^PR") {
            format.speed = c.args;
        } else if (c.name == "^FO") {
            const std::vector<std::string> xy = split(c.args, ',');
            EXPECT_EQ(xy.size(), 2u);
            x = number(xy.at(0));
            y = number(xy.at(1));
            hex = false;
        } else if (c.name == "^BY") {
            module_dots = number(c.args);
        } else if (c.name == "^BC") {
            const std::vector<std::string> p = split(c.args, ',');
            EXPECT_EQ(p.size(), 6u) << c.args;
            BarcodeField field;
            field.x = x;
            field.y = y;
            field.module_dots = module_dots;
            field.orientation = p.at(0).size() == 1 ? p[0][0] : '?';
            field.height = number(p.at(1));
            field.interpretation_line = p.at(2) != "N";
            EXPECT_EQ(p.at(5), "N") << "not mode N: the printer would choose the subsets itself";
            pending = field;
        } else if (c.name == "^FH") {
            EXPECT_EQ(c.args, "_");
            hex = true;
        } else if (c.name == "^GF") {
            format.graphics.push_back(read_graphic(c.args, x, y));
        } else if (c.name == "^FD") {
            if (!pending) {
                ADD_FAILURE() << "^FD without a symbol: " << c.args;
                continue;
            }
            pending->raw_data = c.args;
            pending->hex = hex;
            decode_barcode_data(*pending);
            format.barcodes.push_back(*pending);
            pending.reset();
        } else if (c.name == "^FS") {
            EXPECT_FALSE(pending) << "a ^BC field without ^FD";
            pending.reset();
            hex = false;
        } else {
            format.unknown.push_back(c.name + c.args.substr(0, 20));
        }
    }
    return format;
}

QImage draw_barcode_bars(const BarcodeField& field, int quiet_modules)
{
    const std::string modules = codes_to_modules(field.values);
    const int width = (static_cast<int>(modules.size()) + 2 * quiet_modules) * field.module_dots;
    QImage image(width, field.height, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < field.height; ++y) {
        uchar* row = image.scanLine(y);
        for (std::size_t m = 0; m < modules.size(); ++m)
            if (modules[m] == '1')
                for (int d = 0; d < field.module_dots; ++d)
                    row[(quiet_modules + static_cast<int>(m)) * field.module_dots + d] = 0;
    }
    return image;
}

GraphicField picture_from_bands(const Format& format, int x, int y, int height)
{
    GraphicField picture;
    picture.x = x;
    picture.y = y;
    picture.crc_ok = true;
    for (const GraphicField& band : format.graphics) {
        if (band.x != x || band.y < y || band.y >= y + height)
            continue;
        EXPECT_LE(band.total_bytes, 99999) << "a ^GFA past the guide's range at " << band.x << "," << band.y;
        EXPECT_TRUE(band.crc_ok);
        EXPECT_FALSE(band.bits.empty());
        if (picture.row_bytes == 0) {
            picture.row_bytes = band.row_bytes;
            picture.total_bytes = height * band.row_bytes;
            picture.bits.assign(static_cast<std::size_t>(picture.total_bytes), 0);
        }
        EXPECT_EQ(band.row_bytes, picture.row_bytes);
        EXPECT_LE(band.y + band.height(), y + height) << "a band beyond the picture";
        if (band.row_bytes != picture.row_bytes || band.y + band.height() > y + height || band.bits.empty())
            continue;
        std::copy(band.bits.begin(), band.bits.end(),
                  picture.bits.begin() + static_cast<std::ptrdiff_t>(band.y - y) * picture.row_bytes);
    }
    return picture;
}

int bands_at(const Format& format, int x)
{
    int count = 0;
    for (const GraphicField& band : format.graphics)
        count += band.x == x;
    return count;
}

QImage graphic_image(const GraphicField& field)
{
    QImage image(field.width(), field.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < field.height(); ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < field.width(); ++x)
            row[x] = field.black(x, y) ? 0 : 255;
    }
    return image;
}

}  // namespace zelvor::zpl_test
