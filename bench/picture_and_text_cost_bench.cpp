// Time and peak memory of the pictures and texts a layout can make costly:
// thin and wide pictures resized as the logo or the background, a huge logo
// scale in print and preview, and many long free texts in a big font.
//
// Each case runs in a child process of its own, so that its peak memory
// (VmHWM) is its own; the child may use at most 4 GB of address space, so a
// runaway case ends in a failed allocation instead of exhausting the machine.
// Run on two cores with: taskset -c 2,3 build/bench/picture_and_text_cost_bench [case...]

#include "app/batch_generation.h"
#include "app/current_print_context.h"
#include "app/startup.h"
#include "catalog/default_layouts.h"
#include "layout/layout_defaults.h"
#include "render/lanczos.h"
#include "render/preview/preview_pages.h"
#include "render/print/label_renderer.h"
#include "storage/data_dir.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include "bench/process_memory.h"

#if __has_include(<sys/resource.h>)
#include <sys/resource.h>
#define ZELVOR_BENCH_ADDRESS_LIMIT 1
#endif

#include <cstdio>
#include <exception>
#include <functional>
#include <map>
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

Json completed(Json layout)
{
    _ensure_layout_defaults(layout, RuvoContext(""));
    return layout;
}

Json kelvardin_with_logo_scale(double scale)
{
    Json layout = DEFAULT_LAYOUTS["kelvardin_a5"];
    layout["logo"]["scale"] = scale;
    return completed(std::move(layout));
}

Json free_texts_layout(int count)
{
    Json layout = DEFAULT_LAYOUTS["kelvardin_a5"];
    layout["mode"] = "elements";
    layout["elements"] = Json::array();
    Json texts = Json::array();
    for (int i = 0; i < count; ++i) {
        std::string text = "Tekst wolny numer " + std::to_string(100000 + i) + " ";
        text.resize(50, 'x');
        texts.push_back({{"text", text}, {"x", (i * 13) % 500}, {"y", (i * 7) % 800}, {"font_size", 100}});
    }
    layout["free_texts"] = std::move(texts);
    return completed(std::move(layout));
}

QImage print_label(const Json& layout, const QImage& logo)
{
    QTemporaryDir dir;
    AppState state = start_up(make_data_paths(dir.path(), {}));
    generate_labels_from_form(state);
    PrintContext context;
    context.layout = layout;
    context.form = state.form;
    context.logo = logo;
    return _render_single_label_for_print(context, state.last_generated_labels.front(), PRINT_W, PRINT_H);
}

// The first preview page's items, which is where its pictures are resized.
std::string preview_page(const Json& layout, const QImage& logo)
{
    FormValues form = default_form_values();
    form["pallets"] = "1";
    PreviewSource source;
    source.layout = layout;
    source.form = form;
    source.logo = logo;
    PreviewPages pages(source, generate_labels(build_label_input_from_form(form, false)), 980);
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
    std::printf("%-24s %8.2f s, peak %6ld MB  (%s)\n", name.c_str(), timer.elapsed() / 1000.0,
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
            std::printf("%-24s ended abnormally\n", name.toStdString().c_str());
    }
    return 0;
}
