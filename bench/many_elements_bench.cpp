// Time and peak memory of one print label with thousands of elements or free
// texts (10,000 of each by default): the work must grow linearly with their number.
//
// Each measurement runs in a child process of its own, so that its peak memory
// (VmHWM) is its own. Run on two cores with: taskset -c 0,1 build/bench/many_elements_bench [count]

#include "app/batch_generation.h"
#include "app/current_print_context.h"
#include "catalog/default_layouts.h"
#include "render/print/label_renderer.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include "bench/bench_state.h"
#include "bench/process_memory.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

using namespace zelvor;

using bench::status_kb;

// The ruvo preset's kinds of element, repeated: texts, turned texts, lines, boxes, barcodes.
Json layout_with(const std::string& what, int count)
{
    Json layout = DEFAULT_LAYOUTS["kelvardin_a5"];
    if (what == "elements") {
        layout["mode"] = "elements";
        Json elements = Json::array();
        for (int i = 0; i < count; ++i) {
            const int y = 20 + (i * 7) % 760;
            switch (i % 5) {
            case 0: elements.push_back({{"type", "text"}, {"x", 30}, {"y", y}, {"text", "SSCC {sscc}"}}); break;
            case 1: elements.push_back({{"type", "text"}, {"x", 500}, {"y", y}, {"text", "Palette"}, {"rotation", 90}}); break;
            case 2: elements.push_back({{"type", "line"}, {"x", 30}, {"y", y}, {"w", 520}}); break;
            case 3: elements.push_back({{"type", "box"}, {"x", 30}, {"y", y}, {"w", 200}, {"h", 40}}); break;
            // Symbols stay high enough for their HRI line to fit on the label, which the renderer checks.
            default: elements.push_back({{"type", "barcode"}, {"x", 30}, {"y", 20 + (i * 7) % 600}, {"barcode_index", 1 + i % 3}}); break;
            }
        }
        layout["elements"] = std::move(elements);
    } else {
        Json texts = Json::array();
        for (int i = 0; i < count; ++i)
            texts.push_back({{"text", "Freier Text " + std::to_string(i)}, {"x", (i * 13) % 500}, {"y", (i * 7) % 800}});
        layout["free_texts"] = std::move(texts);
    }
    return layout;
}

int measure(const std::string& what, int count)
{
    QTemporaryDir dir;
    std::optional<AppState> state = bench::state_with_recipient(dir.path(), {}, bench::KELVARDIN, 1);
    if (!state)
        return 3;
    // The recipient's layout edited to carry them, as the operator would store it.
    state->layouts[state->active_template_name] = layout_with(what, count);
    generate_labels_from_form(*state);
    const PrintContext context = make_print_context(*state, {});
    QElapsedTimer timer;
    timer.start();
    const QImage label = _render_single_label_for_print(context, state->last_generated_labels.front(), 1594, 2240);
    std::printf("%-9s %6d: %7.2f s, peak %6ld MB (%dx%d)\n", what.c_str(), count, timer.elapsed() / 1000.0,
                status_kb("VmHWM:") / 1024, label.width(), label.height());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc == 4 && std::string(argv[1]) == "--child")
        return measure(argv[2], std::stoi(argv[3]));
    const QString count = argc > 1 ? QString(argv[1]) : QString("10000");
    for (const char* what : {"elements", "free_texts"})
        QProcess::execute(QCoreApplication::applicationFilePath(), {"--child", what, count});
    return 0;
}
