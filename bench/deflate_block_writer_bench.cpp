// Time to write a page's LZ77 tokens out as deflate blocks, for the token
// counts a printed page has (50 000 to 150 000).
// Run with: taskset -c 13 build/bench/deflate_block_writer_bench

#include "deflate/deflate_block_writer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

namespace {

using namespace zelvor;

constexpr std::size_t ROW_BYTES = 2480;  // a grey row of an A4 page at 300 dpi
constexpr std::size_t TOKENS_PER_BLOCK = 16384;

// Tokens with a page's mix: half literals of a few grey levels, half matches,
// short ones close by, long ones one row up or further back.
DeflateTokens page_like_tokens(std::size_t count, std::vector<std::uint8_t>& bytes)
{
    std::mt19937 random(7);
    std::geometric_distribution<int> grey(0.15), short_length(0.2);
    DeflateTokens tokens;
    tokens.tokens.reserve(count);
    while (tokens.tokens.size() < count) {
        if (tokens.tokens.size() % TOKENS_PER_BLOCK == 0)
            tokens.block_starts.push_back(tokens.tokens.size());
        const std::size_t position = bytes.size();
        const unsigned draw = random() % 100;
        if (draw < 50 || position < ROW_BYTES) {
            const auto value = static_cast<std::uint8_t>(255 - std::min(grey(random), 255));
            tokens.tokens.push_back(DeflateToken::byte(value));
            bytes.push_back(value);
            continue;
        }
        int length, distance;
        if (draw < 80) {
            length = DEFLATE_MIN_MATCH + std::min(short_length(random), 40);
            distance = 1 + static_cast<int>(random() % 64);
        } else if (draw < 95) {
            length = DEFLATE_MIN_MATCH + static_cast<int>(random() % (DEFLATE_MAX_MATCH - DEFLATE_MIN_MATCH + 1));
            distance = static_cast<int>(ROW_BYTES * (1 + random() % 4));
            if (static_cast<std::size_t>(distance) > position)
                distance = static_cast<int>(ROW_BYTES);
        } else {
            length = DEFLATE_MIN_MATCH + static_cast<int>(random() % 30);
            distance = 1 + static_cast<int>(random() % std::min<std::size_t>(position, DEFLATE_WINDOW));
        }
        tokens.tokens.push_back(DeflateToken::match(length, distance));
        const std::size_t from = position - distance;
        for (int i = 0; i < length; ++i)
            bytes.push_back(bytes[from + i]);
    }
    return tokens;
}

void BM_write_deflate_blocks(benchmark::State& state)
{
    std::vector<std::uint8_t> bytes;
    const DeflateTokens tokens = page_like_tokens(static_cast<std::size_t>(state.range(0)), bytes);
    std::vector<std::uint8_t> out;
    for (auto _ : state) {
        out.clear();
        write_deflate_blocks(tokens, bytes, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["page_kb"] = static_cast<double>(bytes.size()) / 1024;
    state.counters["deflated_kb"] = static_cast<double>(out.size()) / 1024;
}

}  // namespace

BENCHMARK(BM_write_deflate_blocks)->Arg(50000)->Arg(100000)->Arg(150000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
