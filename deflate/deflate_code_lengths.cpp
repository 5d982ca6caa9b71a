#include "deflate/deflate_code_lengths.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace zelvor {

// Package-merge: level `max_bits` lists the leaves by weight; each level above
// merges the leaves with the pairs ("packages") of the level below. The first
// 2n - 2 items of the top level are the cheapest choice; a leaf's code length
// is the number of levels whose chosen prefix holds it. Chosen prefixes hold
// leaves in weight order, so only how many leaves each prefix holds is needed.
void limited_code_lengths(std::span<const std::uint32_t> frequencies, int max_bits, std::span<std::uint8_t> lengths)
{
    if (lengths.size() != frequencies.size())
        throw std::invalid_argument("limited_code_lengths: lengths and frequencies differ in size");
    std::fill(lengths.begin(), lengths.end(), std::uint8_t{0});

    std::vector<std::uint32_t> leaves;  // used symbols, lightest first
    for (std::size_t symbol = 0; symbol < frequencies.size(); ++symbol)
        if (frequencies[symbol] != 0)
            leaves.push_back(static_cast<std::uint32_t>(symbol));
    const std::size_t n = leaves.size();
    if (n == 0)
        return;
    if (n == 1) {
        lengths[leaves[0]] = 1;
        return;
    }
    if (max_bits < 1 || max_bits > 30 || n > (std::size_t{1} << max_bits))
        throw std::invalid_argument("limited_code_lengths: too many symbols for the length limit");
    std::stable_sort(leaves.begin(), leaves.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return frequencies[a] < frequencies[b]; });

    // No level needs more than the 2n - 2 items the top level chooses.
    const std::size_t width = 2 * n - 2;
    std::vector<std::uint64_t> below(width), level(width);
    std::vector<std::uint8_t> is_leaf(static_cast<std::size_t>(max_bits) * width);  // per level, level 1 first
    std::size_t below_size = std::min(n, width);
    for (std::size_t i = 0; i < below_size; ++i) {
        below[i] = frequencies[leaves[i]];
        is_leaf[static_cast<std::size_t>(max_bits - 1) * width + i] = 1;
    }
    for (int depth = max_bits - 1; depth >= 1; --depth) {
        std::uint8_t* flags = &is_leaf[static_cast<std::size_t>(depth - 1) * width];
        const std::size_t packages = below_size / 2;
        std::size_t leaf = 0, package = 0, size = 0;
        while (size < width && (leaf < n || package < packages)) {
            const bool take_leaf =
                package == packages ||
                (leaf < n && frequencies[leaves[leaf]] <= below[2 * package] + below[2 * package + 1]);
            if (take_leaf) {
                level[size] = frequencies[leaves[leaf++]];
                flags[size] = 1;
            } else {
                level[size] = below[2 * package] + below[2 * package + 1];
                flags[size] = 0;
                ++package;
            }
            ++size;
        }
        std::swap(below, level);
        below_size = size;
    }

    std::size_t chosen = width;
    for (int depth = 1; depth <= max_bits && chosen > 0; ++depth) {
        const std::uint8_t* flags = &is_leaf[static_cast<std::size_t>(depth - 1) * width];
        const std::size_t leaves_chosen = static_cast<std::size_t>(std::count(flags, flags + chosen, std::uint8_t{1}));
        for (std::size_t i = 0; i < leaves_chosen; ++i)
            ++lengths[leaves[i]];
        chosen = 2 * (chosen - leaves_chosen);
    }
}

}  // namespace zelvor
