// pdf --recipient NAME [--field KEY=VALUE]... [--output FILE]: the labels of the
// recipient's batch as "Generuj" makes them, then the PDF as "Generuj PDF" writes it.

#include "cli/commands.h"
#include "core/user_error.h"
#include "render/company_logo.h"
#include "app/pdf_system_print.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <io.h>
#define ZELVOR_ISATTY _isatty
#define ZELVOR_FILENO _fileno
#else
#include <unistd.h>
#define ZELVOR_ISATTY isatty
#define ZELVOR_FILENO fileno
#endif

namespace zelvor::cli {

namespace {

bool stderr_is_terminal()
{
    return ZELVOR_ISATTY(ZELVOR_FILENO(stderr)) != 0;
}

}  // namespace

int run_pdf_command(CliSession& session, ArgumentReader& args)
{
    const BatchOptions options = read_batch_options(args, "pdf", {"--output"}, {"--reissue"});
    if (!options.recipient || options.recipient->isEmpty())
        throw UsageError("pdf wymaga --recipient NAZWA");
    prepare_batch_form(session, options);
    // "Generuj" first, so that the PDF shows this batch and not labels of an earlier run.
    generate_labels_from_form(session.state);

    SystemPdfRequest request;
    request.output_path = options.value("--output").value_or(QString());
    request.generate = [](AppState&) {};  // generated just now; no labels means none to print
    request.start = batch_start_choice(options);
    std::string printed;
    request.reserved = [&printed](const RegisteredJob& job) { printed = job.printed_ssccs_text(); };
    bool line_open = false;
    if (stderr_is_terminal()) {
        request.job.progress = [&line_open](int done, int total) {
            // One line, redrawn in place; the path on standard output stays clean.
            write_stderr("\rStrona " + std::to_string(done) + "/" + std::to_string(total));
            line_open = done < total;
            if (!line_open)
                write_stderr("\n");
        };
    }
    int symbols_read = 0;
    request.symbols_read = [&symbols_read](int n) { symbols_read = n; };
    try {
        const QString path =
            _print_labels_system_pdf(session.state, load_logo(session.state.paths.base_dir), request);
        write_stdout(path.toStdString() + "\n");
        // Beside the progress, so that standard output stays the path alone.
        write_stderr("Kody odczytane: " + std::to_string(symbols_read) + "\n" + printed + "\n");
        return 0;
    } catch (...) {
        if (line_open)
            write_stderr("\n");  // the error message gets a line of its own
        throw;
    }
}

}  // namespace zelvor::cli
