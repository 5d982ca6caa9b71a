// Time to read a real label page back into deflate tokens: the first page of a
// kelvardin_a5 or ruvo batch with the shipped logo, run-length coded as the PDF writer
// codes it and deflated at libdeflate's most thorough level (as the bands a batch
// shares are), beside libdeflate decoding the same stream to its bytes.
// Run on one core with: taskset -c 13 build/bench/deflate_token_reader_bench

#include "app/current_recipient.h"
#include "app/pdf_system_print.h"
#include "app/startup.h"
#include "render/company_logo.h"
#include "deflate/deflate_token_reader.h"
#include "render/print/pdf_page_encoder.h"
#include "render/print/print_pages.h"
#include "storage/data_dir.h"
#include "storage/recipients.h"
#include "storage/template_names.h"

#include <benchmark/benchmark.h>
#include <libdeflate.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <array>
#include <vector>

namespace {

using namespace zelvor;

// Recipients by the bench argument: 0 kelvardin_a5, 1 ruvo.
constexpr const char* RECIPIENTS[] = {"Molkerei Kelvardin eG", "ruvo"};

// The run-length code of the batch's first page.
std::vector<std::uint8_t> first_page_code(const char* recipient)
{
    // All the state the batch needs is kept under this directory, which is deleted when the
    // function returns; only the copied code outlives it.
    QTemporaryDir dir;
    AppState state = start_up(make_data_paths(dir.filePath("data"), QCoreApplication::applicationDirPath()));
    if (!select_recipient(state, recipient))
        return {};
    write_form_value(state, "pallets", "1");
    generate_labels_from_form(state);
    const QImage logo = load_logo(QStringLiteral(ZELVOR_ASSETS_DIR));
    const PrintLabelRenderer render = make_print_label_renderer(make_print_context(state, logo));
    std::vector<std::uint8_t> code;
    // The callback overwrites code on every call, so a batch of several pages would leave the last
    // page's code here. The form's single pallet keeps the batch small.
    _build_print_pages(state.last_generated_labels, render, [&](int, const PrintPage& page) {
        const PdfBatchReference reference(page, false);
        code = reference.run_length().code;
    });
    return code;
}

// If the recipient cannot be selected, data is empty, while deflated still holds the few bytes
// that code an empty input. The test of data is therefore the one that catches this case.
struct Sample {
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> deflated;
};

Sample compressed_page(const char* recipient)
{
    Sample made;
    made.data = first_page_code(recipient);
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(12);
    // The buffer first gets the worst-case size, then shrinks to the count the compressor returns.
    // That count is 0 when the output does not fit, which leaves deflated empty for the benchmarks
    // to notice.
    made.deflated.resize(libdeflate_deflate_compress_bound(compressor, made.data.size()));
    made.deflated.resize(libdeflate_deflate_compress(compressor, made.data.data(), made.data.size(),
                                                     made.deflated.data(), made.deflated.size()));
    libdeflate_free_compressor(compressor);
    return made;
}

// Both samples are made on the first call, before any timed loop, and kept until the program ends,
// so the returned reference stays valid and repeated runs of a benchmark do not render again. The
// first call must come after main has built the application object.
const Sample& sample(benchmark::State& state)
{
    // Any argument other than 0 counts as 1, which keeps the index inside the two samples.
    const int recipient = state.range(0) != 0 ? 1 : 0;
    state.SetLabel(recipient == 0 ? "kelvardin_a5" : "ruvo");
    static const std::array<Sample, 2> samples = [] {
        std::array<Sample, 2> made;
        for (int r = 0; r < 2; ++r)
            made[static_cast<std::size_t>(r)] = compressed_page(RECIPIENTS[r]);
        return made;
    }();
    return samples[static_cast<std::size_t>(recipient)];
}

void report_sizes(benchmark::State& state, const Sample& s)
{
    state.counters["stream_KB"] = static_cast<double>(s.deflated.size()) / 1024.0;
    state.counters["output_KB"] = static_cast<double>(s.data.size()) / 1024.0;
    // Throughput counts inflated bytes, not stream bytes, for both benchmarks: 1,000 iterations
    // over a 500,000-byte page report 500,000,000 bytes. The iteration count is complete only
    // after the loop.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * s.data.size()));
}

void BM_read_deflate_tokens(benchmark::State& state)
{
    const Sample& s = sample(state);
    if (s.data.empty() || s.deflated.empty()) {
        state.SkipWithError("no page to compress");
        return;
    }
    // Declared outside the loop because the counters below read the sizes left by the last
    // iteration.
    DeflateTokens tokens;
    for (auto _ : state) {
        if (!read_deflate_tokens(s.deflated, 0, tokens)) {
            state.SkipWithError("the stream was refused");
            return;
        }
        benchmark::DoNotOptimize(tokens.tokens.data());
    }
    report_sizes(state, s);
    state.counters["tokens"] = static_cast<double>(tokens.tokens.size());
    state.counters["blocks"] = static_cast<double>(tokens.block_starts.size());
}

void BM_libdeflate_decompress(benchmark::State& state)
{
    const Sample& s = sample(state);
    if (s.data.empty() || s.deflated.empty()) {
        state.SkipWithError("no page to compress");
        return;
    }
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    std::vector<std::uint8_t> out(s.data.size());
    for (auto _ : state) {
        // With a null pointer for the actual size, libdeflate succeeds only if the stream fills
        // out exactly, so success also confirms the length.
        if (libdeflate_deflate_decompress(decompressor, s.deflated.data(), s.deflated.size(), out.data(), out.size(),
                                          nullptr) != LIBDEFLATE_SUCCESS) {
            state.SkipWithError("libdeflate refused the stream");
            // Leaves the loop without returning, so that the decompressor is still freed.
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    libdeflate_free_decompressor(decompressor);
    report_sizes(state, s);
}

// Argument: recipient (0 kelvardin_a5, 1 ruvo).
BENCHMARK(BM_read_deflate_tokens)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_libdeflate_decompress)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    // Qt reads the platform when the application object is built, so the default must be set
    // before that; a value from the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
