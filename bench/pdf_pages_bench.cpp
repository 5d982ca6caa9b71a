// Pages per second, kilobytes per page and peak memory of the PDF pipeline for
// kelvardin_a5 and ruvo batches, beside the naive way (QPdfWriter with lossless images,
// one composed page after the other) so that the ratio shows in one run, and
// beside the pipeline at other libdeflate levels than its own, which shows
// what its level buys and costs.
//
// Each measurement runs in a child process of its own, so that its peak memory
// (VmHWM) is its own and not the high-water mark of an earlier, larger run.
// Run on two cores with: taskset -c 0,1 build/bench/pdf_pages_bench
// (the pipeline runs one worker per core it may use).

#include "app/allocator_policy.h"
#include "app/batch_generation.h"
#include "app/current_print_context.h"
#include "app/pdf_system_print.h"
#include "render/company_logo.h"
#include "render/print/print_pages.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "bench/bench_state.h"
#include "bench/process_memory.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace zelvor;

// Recipients by the bench argument: 0 kelvardin_a5, 1 ruvo.
constexpr const char* RECIPIENTS[] = {bench::KELVARDIN, "ruvo"};
std::string self_path;

using bench::cpu_seconds;
using bench::status_kb;

// A colourful 149 x 149 logo with transparency, the worst case for the page streams.
QImage synthetic_logo()
{
    QImage logo(COMPANY_LOGO_SIZE, COMPANY_LOGO_SIZE, QImage::Format_RGBA8888);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, COMPANY_LOGO_SIZE, COMPANY_LOGO_SIZE);
    gradient.setColorAt(0, QColor("#c8102e"));
    gradient.setColorAt(1, QColor("#003da5"));
    painter.setBrush(gradient);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(4, 4, COMPANY_LOGO_SIZE - 8, COMPANY_LOGO_SIZE - 8);
    return logo;
}

// The logo a measurement draws: none ("plain"), the synthetic one ("logo"),
// or the one the program ships ("shipped").
QImage logo_for(const std::string& kind)
{
    if (kind == "logo")
        return synthetic_logo();
    if (kind == "shipped")
        return load_logo(QStringLiteral(ZELVOR_ASSETS_DIR));
    return {};
}

// Child side: one batch, one way; prints "seconds cpu_seconds bytes peak_kb start_kb".
int measure(const std::string& way, int labels_count, const std::string& logo_kind, const char* recipient)
{
    QTemporaryDir dir;
    std::optional<AppState> selected = bench::state_with_recipient(
        dir.filePath("data"), QFileInfo(QString::fromStdString(self_path)).absolutePath(), recipient, labels_count);
    if (!selected)
        return 3;
    AppState& state = *selected;
    generate_labels_from_form(state);
    const QImage logo = logo_for(logo_kind);
    const QString path = dir.filePath("out.pdf");
    const long start_kb = status_kb("VmHWM:");

    const double start_cpu = cpu_seconds();
    QElapsedTimer timer;
    timer.start();
    if (way == "pipeline" || way.rfind("level_", 0) == 0) {
        SystemPdfRequest request;
        request.output_path = path;
        if (way != "pipeline")
            request.job.compression_level = std::atoi(way.c_str() + 6);
        _print_labels_system_pdf(state, logo, request);
    } else {
        const PrintLabelRenderer render = make_print_label_renderer(make_print_context(state, logo));
        QPdfWriter writer(path);
        writer.setResolution(PRINT_PAGE_DPI);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
        QPainter painter(&writer);
        painter.setRenderHint(QPainter::LosslessImageRendering);
        _build_print_pages(state.last_generated_labels, render, [&](int index, const PrintPage& page) {
            if (index > 0)
                writer.newPage();
            painter.drawImage(QRect(0, 0, PRINT_PAGE_WIDTH, PRINT_PAGE_HEIGHT), compose_print_page(page.label()));
        });
        painter.end();
    }
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    std::printf("%.6f %.6f %lld %ld %ld\n", seconds, cpu_seconds() - start_cpu,
                static_cast<long long>(QFileInfo(path).size()), status_kb("VmHWM:"), start_kb);
    return 0;
}

void run_child(benchmark::State& state, const char* way, const char* logo_kind)
{
    const int labels = static_cast<int>(state.range(0));
    const int recipient = state.range(1) != 0 ? 1 : 0;
    state.SetLabel(recipient == 0 ? "kelvardin_a5" : "ruvo");
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QString::fromStdString(self_path),
                    {"--measure", way, QString::number(labels), logo_kind, QString::number(recipient)});
        child.waitForFinished(-1);
        std::istringstream figures(child.readAllStandardOutput().toStdString());
        double seconds = 0;
        double cpu = 0;
        long long bytes = 0;
        long peak_kb = 0;
        long start_kb = 0;
        if (child.exitCode() != 0 || !(figures >> seconds >> cpu >> bytes >> peak_kb >> start_kb)) {
            state.SkipWithError("the measuring process failed");
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["pages_per_s"] = labels / seconds;
        state.counters["pages_per_cpu_s"] = labels / cpu;
        state.counters["KB_per_page"] = static_cast<double>(bytes) / 1024.0 / labels;
        state.counters["peak_MB"] = static_cast<double>(peak_kb) / 1024.0;
        state.counters["before_MB"] = static_cast<double>(start_kb) / 1024.0;
    }
    state.counters["workers"] = std::string(way) == "naive" ? 1 : QThread::idealThreadCount();
}

void BM_pipeline(benchmark::State& state) { run_child(state, "pipeline", "plain"); }
void BM_pipeline_with_logo(benchmark::State& state) { run_child(state, "pipeline", "logo"); }
void BM_pipeline_shipped_logo(benchmark::State& state) { run_child(state, "pipeline", "shipped"); }
void BM_naive_qpdfwriter(benchmark::State& state) { run_child(state, "naive", "plain"); }
void BM_pipeline_shipped_logo_at_level(benchmark::State& state)
{
    const std::string way = "level_" + std::to_string(state.range(2));
    run_child(state, way.c_str(), "shipped");
    state.counters["level"] = static_cast<double>(state.range(2));
}

// Arguments: labels, recipient (0 kelvardin_a5, 1 ruvo).
BENCHMARK(BM_pipeline)->ArgsProduct({{10, 100, 200, 1000}, {0, 1}})->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pipeline_with_logo)->Args({100, 0})->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
// The pages the program really prints: with the logo it ships beside itself.
BENCHMARK(BM_pipeline_shipped_logo)->ArgsProduct({{100, 1000}, {0, 1}})->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
// Arguments: labels, recipient, libdeflate level; against BM_pipeline_shipped_logo at PDF_PAGE_COMPRESSION_LEVEL.
BENCHMARK(BM_pipeline_shipped_logo_at_level)->ArgsProduct({{100}, {0, 1}, {4, 5, 6, 7, 8, 9, 12}})->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
// The naive way takes about a quarter of a second per page: 1000 pages are left out.
BENCHMARK(BM_naive_qpdfwriter)->ArgsProduct({{10, 100, 200}, {0, 1}})->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    self_path = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath().toStdString();
    if (argc == 6 && std::strcmp(argv[1], "--measure") == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        keep_page_rasters_in_heap();  // as the command-line program chooses
        return measure(argv[2], std::atoi(argv[3]), argv[4],
                       RECIPIENTS[std::atoi(argv[5]) != 0 ? 1 : 0]);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);  // for idealThreadCount only; the children do the work
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
