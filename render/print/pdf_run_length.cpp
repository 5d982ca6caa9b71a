#include "render/print/pdf_run_length.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace zelvor {

namespace {

constexpr std::size_t MAX_RUN = 128;

void append_literals(const std::uint8_t* data, std::size_t count, std::vector<std::uint8_t>& out)
{
    while (count > 0) {
        const std::size_t chunk = std::min(count, MAX_RUN);
        out.push_back(static_cast<std::uint8_t>(chunk - 1));
        out.insert(out.end(), data, data + chunk);
        data += chunk;
        count -= chunk;
    }
}

// End of the run of `value` that starts at `begin`, not beyond `limit`; eight
// bytes at a time, since page rows are mostly long white runs.
std::size_t run_end(const std::uint8_t* bytes, std::size_t begin, std::size_t limit, std::uint8_t value)
{
    std::size_t end = begin + 1;
    if constexpr (std::endian::native == std::endian::little) {
        const std::uint64_t pattern = 0x0101010101010101ULL * value;
        while (end + 8 <= limit) {
            std::uint64_t word;
            std::memcpy(&word, bytes + end, 8);
            const std::uint64_t differing = word ^ pattern;
            if (differing != 0)
                return end + static_cast<std::size_t>(std::countr_zero(differing) / 8);
            end += 8;
        }
    }
    while (end < limit && bytes[end] == value)
        ++end;
    return end;
}

}  // namespace

void append_pdf_run_length(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& out)
{
    const std::uint8_t* const bytes = data.data();
    const std::size_t size = data.size();
    std::size_t literal_start = 0;
    std::size_t i = 0;
    while (i < size) {
        const std::uint8_t value = bytes[i];
        const std::size_t limit = std::min(size, i + MAX_RUN);
        const std::size_t end = run_end(bytes, i, limit, value);
        const std::size_t run = end - i;
        // A run of two pays off only where it does not split a literal stretch.
        if (run >= 3 || (run == 2 && literal_start == i)) {
            append_literals(bytes + literal_start, i - literal_start, out);
            out.push_back(static_cast<std::uint8_t>(257 - run));
            out.push_back(value);
            literal_start = end;
        }
        i = end;
    }
    append_literals(bytes + literal_start, size - literal_start, out);
}

}  // namespace zelvor
