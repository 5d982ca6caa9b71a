// Redraw time, time per scrolled page and peak memory of the preview canvas
// for kelvardin_a5 batches of 10, 100 and 1000 labels, on the offscreen platform.
//
// Each batch size runs in a child process of its own, so that its peak memory
// (VmHWM) is its own and not the high-water mark of a larger run.
// Run on two cores with: taskset -c 0,1 build/bench/preview_bench

#include "catalog/default_layouts.h"
#include "core/form_values.h"
#include "layout/layout_defaults.h"
#include "render/preview/preview_canvas.h"
#include "storage/template_names.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QScrollBar>

#include <algorithm>
#include "bench/process_memory.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace zelvor;

using bench::status_kb;

PreviewSource kelvardin_source(const FormValues& form)
{
    const RuvoContext ruvo("molkerei kelvardin eg kelvardin_a5");
    PreviewSource source;
    source.layout = DEFAULT_LAYOUTS.at("kelvardin_a5");
    _ensure_layout_defaults(source.layout, ruvo);
    source.recipient = Json{{"name", "Molkerei Kelvardin eG"}, {"address", "49999 Hollenbrak"}};
    source.form = form;
    source.ruvo = ruvo;
    return source;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int run_child(int count)
{
    FormValues form = default_form_values();
    form["pallets"] = std::to_string(count);
    const std::vector<GeneratedLabel> labels = generate_labels(build_label_input_from_form(form, false));
    const PreviewSource source = kelvardin_source(form);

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

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() >= 3 && args[1] == "--child")
        return run_child(args[2].toInt());
    for (int count : {10, 100, 1000}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QApplication::applicationFilePath(), {"--child", QString::number(count)});
        child.waitForFinished(-1);
        if (child.exitCode() != 0)
            return 1;
    }
    return 0;
}
