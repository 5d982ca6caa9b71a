// preview --recipient NAME [--field KEY=VALUE]... [--width PX] [--pages FIRST-LAST] --output FILE.png:
// the labels generated as "Generuj" would, drawn as the preview canvas draws
// them at a canvas width of PX (980 unless given), written as one PNG.

#include "app/current_preview_source.h"
#include "app/batch_generation.h"
#include "cli/commands.h"
#include "render/company_logo.h"
#include "render/preview/preview_png.h"

#include <QRegularExpression>

#include <optional>

namespace zelvor::cli {

namespace {

constexpr int DEFAULT_PREVIEW_WIDTH = 980;

PreviewPageRange read_page_range(const QString& text)
{
    static const QRegularExpression pattern(R"(^\s*(\d+)\s*(?:-\s*(\d+)\s*)?$)");
    const QRegularExpressionMatch match = pattern.match(text);
    bool first_ok = false, last_ok = true;
    PreviewPageRange range;
    if (match.hasMatch()) {
        range.first = match.captured(1).toInt(&first_ok);
        range.last = match.captured(2).isEmpty() ? range.first : match.captured(2).toInt(&last_ok);
    }
    if (!match.hasMatch() || !first_ok || !last_ok)
        throw UsageError("--pages wymaga zakresu stron PIERWSZA-OSTATNIA, np. 2-5, a nie: " + text.toStdString());
    return range;
}

}  // namespace

int run_preview_command(CliSession& session, ArgumentReader& args)
{
    const BatchOptions options = read_batch_options(args, "preview", {"--width", "--pages", "--output"});
    if (!options.recipient || options.recipient->isEmpty())
        throw UsageError("polecenie preview wymaga --recipient NAZWA");
    const std::optional<QString> output = options.value("--output");
    if (!output || output->isEmpty())
        throw UsageError("polecenie preview wymaga --output PLIK.png");
    int width = DEFAULT_PREVIEW_WIDTH;
    if (const std::optional<QString> text = options.value("--width")) {
        bool ok = false;
        width = text->toInt(&ok);
        if (!ok || width < 1)
            throw UsageError("--width wymaga dodatniej liczby pikseli");
    }
    std::optional<PreviewPageRange> pages;
    if (const std::optional<QString> text = options.value("--pages"))
        pages = read_page_range(*text);

    prepare_batch_form(session, options);
    AppState& state = session.state;
    // The batch is checked whole; the labels are made only for the pages painted.
    LabelBatch batch = label_batch_from_form(state);
    PreviewPages preview(make_preview_source(state, load_logo(state.paths.base_dir)), std::move(batch), width);
    write_preview_png(preview, pages, *output);
    return 0;
}

}  // namespace zelvor::cli
