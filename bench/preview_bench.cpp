// Redraw time, time per scrolled page and peak memory of the preview canvas
// for kelvardin_a5 batches of 10, 100 and 1000 labels, on the offscreen platform;
// then the PNG painter's band of pages 1-2 against pages 999-1000 of 1000 labels,
// which should cost the same.
//
// Each batch size and each band runs in a child process of its own, so that its
// peak memory (VmHWM) is its own and not the high-water mark of a larger run.
// Run on two cores with: taskset -c 0,1 build/bench/preview_bench

#include "app/batch_generation.h"
#include "app/current_preview_source.h"
#include "render/preview/preview_png.h"
#include "ui/preview_canvas.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>

#include "bench/bench_state.h"
#include "bench/process_memory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace zelvor;

using bench::status_kb;

// A kelvardin_a5 batch of `count` labels and its preview source, from a fresh
// data folder as the window takes them.
struct KelvardinBatch {
    std::vector<GeneratedLabel> labels;
    PreviewSource source;
};

KelvardinBatch kelvardin_batch(int count)
{
    QTemporaryDir dir;
    std::optional<AppState> state = bench::state_with_recipient(dir.path(), {}, bench::KELVARDIN, count);
    if (!state)
        std::abort();
    generate_labels_from_form(*state);
    return {std::move(state->last_generated_labels), make_preview_source(*state, {})};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int run_child(int count)
{
    const auto [labels, source] = kelvardin_batch(count);

    PreviewCanvas canvas;
    canvas.resize(980 + canvas.verticalScrollBar()->sizeHint().width(), 1180);
    canvas.show();
    QCoreApplication::processEvents();
    const long rss_before = status_kb("VmRSS:");

    std::vector<double> redraws;
    for (int i = 0; i < 7; ++i) {
        canvas.verticalScrollBar()->setValue(0);
        QElapsedTimer timer;
        timer.start();
        canvas.draw_labels(source, labels);
        canvas.viewport()->repaint();
        redraws.push_back(timer.nsecsElapsed() / 1e6);
    }

    // Scroll page by page through the batch (at most 200 pages), painting each step.
    const PreviewGeometry& g = *canvas.page_geometry();
    const int steps = std::min(count, 200);
    std::vector<double> scrolls;
    for (int i = 1; i < steps; ++i) {
        QElapsedTimer timer;
        timer.start();
        canvas.verticalScrollBar()->setValue(g.page_y(i) - 24);
        canvas.viewport()->repaint();
        scrolls.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("%6d labels: redraw %7.2f ms (median of 7), scrolled page %6.2f ms (median), worst %6.2f ms, "
                "live pages %zu, RSS +%ld kB, peak %ld kB\n",
                count, median(redraws), scrolls.empty() ? 0.0 : median(scrolls),
                scrolls.empty() ? 0.0 : *std::max_element(scrolls.begin(), scrolls.end()), canvas.live_pages().size(),
                status_kb("VmRSS:") - rss_before, status_kb("VmHWM:"));
    std::fflush(stdout);
    return 0;
}

// Paints the band of pages first to last (counted from 1) of a batch of `count`
// labels strip by strip, as `preview --pages` does, without writing the PNG.
int run_band_child(int count, int first, int last)
{
    const auto [labels, source] = kelvardin_batch(count);
    std::vector<double> times;
    long long rows = 0;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        PreviewPages pages(source, labels, 980);
        const PreviewBand band = preview_band(pages.geometry(), PreviewPageRange{first, last});
        rows = 0;
        paint_preview_band(pages, band, [&](const QImage& strip) { rows += strip.height(); });
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("band of pages %4d-%-4d of %d labels: %7.2f ms (median of 5), %lld rows, peak %ld kB\n", first, last,
                count, median(times), rows, status_kb("VmHWM:"));
    std::fflush(stdout);
    return 0;
}

bool run_child_process(const QStringList& args)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QApplication::applicationFilePath(), args);
    child.waitForFinished(-1);
    return child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() >= 3 && args[1] == "--child")
        return run_child(args[2].toInt());
    if (args.size() >= 5 && args[1] == "--band")
        return run_band_child(args[2].toInt(), args[3].toInt(), args[4].toInt());
    for (int count : {10, 100, 1000})
        if (!run_child_process({"--child", QString::number(count)}))
            return 1;
    for (const QStringList& band : {QStringList{"1000", "1", "2"}, QStringList{"1000", "999", "1000"}})
        if (!run_child_process(QStringList{"--band"} + band))
            return 1;
    return 0;
}
