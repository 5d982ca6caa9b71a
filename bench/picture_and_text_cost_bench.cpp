// Time and peak memory of the pictures and texts a layout can make costly:
// thin and wide pictures resized as the logo or the background, a huge logo
// scale in print and preview, and many long free texts in a big font.
//
// Each case runs in a child process of its own, so that its peak memory
// (VmHWM) is its own; the child may use at most 4 GB of address space, so a
// runaway case ends in a failed allocation instead of exhausting the machine.
// Run on two cores with: taskset -c 2,3 build/bench/picture_and_text_cost_bench [case...]

#include "app/batch_generation.h"
#include "app/current_preview_source.h"
#include "app/current_print_context.h"
#include "app/current_recipient.h"
#include "app/pdf_system_print.h"
#include "catalog/default_layouts.h"
#include "render/lanczos.h"
#include "render/preview/preview_pages.h"
#include "render/print/label_renderer.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include "bench/bench_state.h"
#include "bench/process_memory.h"

#if __has_include(<sys/resource.h>)
#include <sys/resource.h>
#define ZELVOR_BENCH_ADDRESS_LIMIT 1
#endif

#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

namespace {

using namespace zelvor;

using bench::status_kb;

constexpr int PRINT_W = 1594;
constexpr int PRINT_H = 2240;

QImage black_logo()
{
    QImage logo(149, 149, QImage::Format_ARGB32);
    logo.fill(Qt::black);
    return logo;
}

// A picture of one colour, as a decoded file gives it.
QImage plain_picture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(32, 128, 192));
    return picture;
}

Json kelvardin_with_logo_scale(double scale)
{
    Json layout = DEFAULT_LAYOUTS["kelvardin_a5"];
    layout["logo"]["scale"] = scale;
    return layout;
}

// Kelvardin selected with its layout replaced by `layout`, as the operator would store it.
AppState state_with_layout(const QTemporaryDir& dir, const Json& layout)
{
    std::optional<AppState> state = bench::state_with_recipient(dir.path(), {}, bench::KELVARDIN, 1);
    if (!state)
        throw std::runtime_error("no recipient " + std::string(bench::KELVARDIN));
    state->layouts[state->active_template_name] = layout;
    return std::move(*state);
}

QImage print_label(const Json& layout, const QImage& logo)
{
    QTemporaryDir dir;
    AppState state = state_with_layout(dir, layout);
    generate_labels_from_form(state);
    return _render_single_label_for_print(make_print_context(state, logo), state.last_generated_labels.front(),
                                          PRINT_W, PRINT_H);
}

// Long texts in a big font, which run far past the label's right edge. Placed
// on the label, or `scattered` over nine times its area, so that most lie
// wholly beside it.
Json free_texts_layout(int count, bool scattered = false)
{
    Json layout = DEFAULT_LAYOUTS["kelvardin_a5"];
    layout["mode"] = "elements";
    layout["elements"] = Json::array();
    Json texts = Json::array();
    for (int i = 0; i < count; ++i) {
        std::string text = "Tekst wolny numer " + std::to_string(100000 + i) + " ";
        text.resize(50, 'x');
        const int x = scattered ? (i * 13) % 1800 - 600 : (i * 13) % 500;
        const int y = scattered ? (i * 7) % 2520 - 840 : (i * 7) % 800;
        texts.push_back({{"text", text}, {"x", x}, {"y", y}, {"font_size", 100}});
    }
    layout["free_texts"] = std::move(texts);
    return layout;
}

// A PDF of `labels` labels over a 4000 x 3000 background picture, as the program writes it.
std::string background_pdf(int labels)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath("background.png");
    if (!plain_picture(4000, 3000).save(picture))
        throw std::runtime_error("the background picture can't be written");
    Json layout = DEFAULT_LAYOUTS["kelvardin_a5"];
    layout["mode"] = "elements";
    layout["background_image_path"] = picture.toStdString();
    AppState state = state_with_layout(dir, layout);
    write_form_value(state, "pallets", std::to_string(labels));
    generate_labels_from_form(state);
    SystemPdfRequest request;
    request.output_path = dir.filePath("out.pdf");
    _print_labels_system_pdf(state, {}, request);
    return std::to_string(QFileInfo(request.output_path).size() / 1024) + " KB";
}

// The first preview page's items, which is where its pictures are resized.
std::string preview_page(const Json& layout, const QImage& logo)
{
    QTemporaryDir dir;
    AppState state = state_with_layout(dir, layout);
    PreviewPages pages(make_preview_source(state, logo), label_batch_from_form(state), 980);
    const PreviewPage page = pages.make_page(0);
    return page.placeholder ? "placeholder page" : std::to_string(page.items.size()) + " items";
}

const std::map<std::string, std::function<std::string()>>& cases()
{
    static const std::map<std::string, std::function<std::string()>> all = {
        {"thin_to_logo", [] { return std::to_string(resize_lanczos(plain_picture(16, 1 << 20), 149, 149).width()); }},
        {"thin_to_print", [] {
             return std::to_string(resize_lanczos(plain_picture(16, 1 << 20), PRINT_W, PRINT_H).width());
         }},
        {"wide_to_print", [] {
             return std::to_string(resize_lanczos(plain_picture(1 << 20, 16), PRINT_W, PRINT_H).width());
         }},
        {"photo_to_print", [] {
             return std::to_string(resize_lanczos(plain_picture(4000, 3000), PRINT_W, PRINT_H).width());
         }},
        {"logo_15_print", [] { return std::to_string(print_label(kelvardin_with_logo_scale(15), black_logo()).width()); }},
        {"logo_15_preview", [] { return preview_page(kelvardin_with_logo_scale(15), black_logo()); }},
        {"logo_19_print", [] { return std::to_string(print_label(kelvardin_with_logo_scale(19), black_logo()).width()); }},
        {"logo_19_preview", [] { return preview_page(kelvardin_with_logo_scale(19), black_logo()); }},
        {"logo_1e5_preview", [] { return preview_page(kelvardin_with_logo_scale(1e5), black_logo()); }},
        {"free_texts_200_print", [] { return std::to_string(print_label(free_texts_layout(200), {}).width()); }},
        {"free_texts_200_preview", [] { return preview_page(free_texts_layout(200), {}); }},
        {"free_texts_5000_print", [] { return std::to_string(print_label(free_texts_layout(5000), {}).width()); }},
        {"free_texts_5000_scattered_print", [] {
             return std::to_string(print_label(free_texts_layout(5000, true), {}).width());
         }},
        {"free_texts_5000_preview", [] { return preview_page(free_texts_layout(5000), {}); }},
        {"background_20_labels_pdf", [] { return background_pdf(20); }},
    };
    return all;
}

int run_child(const std::string& name)
{
#ifdef ZELVOR_BENCH_ADDRESS_LIMIT
    const rlimit limit{4ULL << 30, 4ULL << 30};
    setrlimit(RLIMIT_AS, &limit);
#endif
    QElapsedTimer timer;
    timer.start();
    std::string result;
    try {
        result = cases().at(name)();
    } catch (const std::exception& error) {
        result = std::string("failed: ") + error.what();
    }
    std::printf("%-32s %8.2f s, peak %6ld MB  (%s)\n", name.c_str(), timer.elapsed() / 1000.0,
                status_kb("VmHWM:") / 1024, result.substr(0, 120).c_str());
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--child")
        return run_child(argv[2]);
    QStringList names;
    for (int i = 1; i < argc; ++i)
        names << argv[i];
    if (names.isEmpty())
        for (const auto& [name, run] : cases())
            names << QString::fromStdString(name);
    for (const QString& name : names) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"--child", name});
        child.waitForFinished(-1);
        if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
            std::printf("%-32s ended abnormally\n", name.toStdString().c_str());
    }
    return 0;
}
