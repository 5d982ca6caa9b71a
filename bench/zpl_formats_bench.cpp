// ZPL formats made per second, bytes per label and peak memory for kelvardin_a5
// and ruvo batches at 203 and 300 dpi, on one worker and on two, the way the
// file output and the printer job make them (workers, formats taken in order).
//
// Each measurement runs in a child process of its own, so that its peak memory
// (VmHWM) is its own. Run on two cores with: taskset -c 2,3 build/bench/zpl_formats_bench

#include "app/allocator_policy.h"
#include "app/batch_generation.h"
#include "app/current_print_context.h"
#include "render/company_logo.h"
#include "render/zpl/zpl_batch.h"
#include "render/zpl/zpl_formats.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include "bench/bench_state.h"
#include "bench/process_memory.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

namespace {

using namespace zelvor;

// Recipients by the bench argument: 0 kelvardin_a5, 1 ruvo.
constexpr const char* RECIPIENTS[] = {bench::KELVARDIN, "ruvo"};
std::string self_path;

using bench::cpu_seconds;
using bench::status_kb;

// Child side: prints "seconds cpu_seconds bytes largest_format peak_kb start_kb".
int measure(int labels_count, const char* recipient, int dpi, int workers)
{
    QTemporaryDir dir;
    std::optional<AppState> selected = bench::state_with_recipient(
        dir.filePath("data"), QFileInfo(QString::fromStdString(self_path)).absolutePath(), recipient, labels_count);
    if (!selected)
        return 3;
    AppState& state = *selected;
    generate_labels_from_form(state);
    // The logo the program ships, as the command line and the window draw it.
    const QImage logo = load_logo(QStringLiteral(ZELVOR_ASSETS_DIR));
    ZplLabelSettings settings;
    settings.dpi = dpi;
    const long start_kb = status_kb("VmHWM:");

    const double start_cpu = cpu_seconds();
    QElapsedTimer timer;
    timer.start();
    const ZplFormatMaker make = make_zpl_format_maker(make_print_context(state, logo), settings);
    long long bytes = 0;
    std::size_t largest = 0;
    make_zpl_formats(state.last_generated_labels, make, workers, [&](int, const std::string& format) {
        bytes += static_cast<long long>(format.size());
        largest = std::max(largest, format.size());
    });
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    std::printf("%.6f %.6f %lld %zu %ld %ld\n", seconds, cpu_seconds() - start_cpu, bytes, largest,
                status_kb("VmHWM:"), start_kb);
    return 0;
}

void BM_zpl_formats(benchmark::State& state)
{
    const int labels = static_cast<int>(state.range(0));
    const int recipient = state.range(1) != 0 ? 1 : 0;
    const int dpi = static_cast<int>(state.range(2));
    const int workers = static_cast<int>(state.range(3));
    state.SetLabel(std::string(recipient == 0 ? "kelvardin_a5" : "ruvo") + " " + std::to_string(dpi) + " dpi");
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QString::fromStdString(self_path),
                    {"--measure", QString::number(labels), QString::number(recipient), QString::number(dpi),
                     QString::number(workers)});
        child.waitForFinished(-1);
        std::istringstream figures(child.readAllStandardOutput().toStdString());
        double seconds = 0;
        double cpu = 0;
        long long bytes = 0;
        long long largest = 0;
        long peak_kb = 0;
        long start_kb = 0;
        if (child.exitCode() != 0 || !(figures >> seconds >> cpu >> bytes >> largest >> peak_kb >> start_kb)) {
            state.SkipWithError("the measuring process failed");
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["labels_per_s"] = labels / seconds;
        state.counters["labels_per_cpu_s"] = labels / cpu;
        state.counters["KB_per_label"] = static_cast<double>(bytes) / 1024.0 / labels;
        state.counters["KB_largest"] = static_cast<double>(largest) / 1024.0;
        state.counters["peak_MB"] = static_cast<double>(peak_kb) / 1024.0;
        state.counters["before_MB"] = static_cast<double>(start_kb) / 1024.0;
    }
    state.counters["workers"] = workers;
}

// Arguments: labels, recipient (0 kelvardin_a5, 1 ruvo), dpi, workers. The
// batch of 100 beside 1000 shows whether memory grows with the batch.
BENCHMARK(BM_zpl_formats)
    ->ArgsProduct({{1000}, {0, 1}, {203, 300}, {1, 2}})
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_zpl_formats)
    ->ArgsProduct({{100}, {0, 1}, {203}, {2}})
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    self_path = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath().toStdString();
    if (argc == 6 && std::strcmp(argv[1], "--measure") == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        keep_page_rasters_in_heap();  // as the command-line program chooses
        return measure(std::atoi(argv[2]), RECIPIENTS[std::atoi(argv[3]) != 0 ? 1 : 0], std::atoi(argv[4]),
                       std::atoi(argv[5]));
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
