#include "app/zpl_file_output.h"

#include "app/pdf_system_print.h"
#include "app/current_print_context.h"
#include "app/print_outcome.h"
#include "core/user_error.h"
#include "platform/system_errors.h"
#include "render/zpl/zpl_batch.h"
#include "render/zpl/zpl_formats.h"
#include "storage/atomic_file.h"

#include <QDir>
#include <QFileInfo>

namespace zelvor {

namespace {

std::string shown(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdString();
}

[[noreturn]] void throw_file_error(const QString& path, const AtomicFileError& error)
{
    if (error.stage() == AtomicFileError::Stage::replace && error.target_in_use())
        throw UserError("Nie udało się zastąpić pliku ZPL „" + shown(path) + "”: " + REASON_FILE_IN_USE +
                        ". Zamknij go i spróbuj ponownie.");
    throw UserError(std::string(error.stage() == AtomicFileError::Stage::replace ? "Nie udało się zastąpić pliku ZPL „"
                                                                                  : "Nie udało się zapisać pliku ZPL „") +
                    shown(path) + "”: " + error.reason().toStdString() + ".");
}

}  // namespace

QString write_zpl_formats_file(const std::vector<GeneratedLabel>& labels, const ZplFormatMaker& make,
                              const QString& path, RegisteredJob* job, int worker_count)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    try {
        AtomicFile file(target);
        make_zpl_formats(labels, make, worker_count, [&file](int, const std::string& format) {
            file.write(format.data(), format.size());
        });
        file.commit();
    } catch (const AtomicFileError& error) {
        release_reservation_after_failure(job);
        throw_file_error(target, error);
    } catch (...) {
        release_reservation_after_failure(job);
        throw;
    }
    const QString shown_path = QDir::toNativeSeparators(target);
    record_output_complete(job, "Plik ZPL został zapisany: „" + shown_path.toStdString() + "”");
    return shown_path;
}

QString write_zpl_file(AppState& state, const QImage& logo, const ZplLabelSettings& settings, const QString& path,
                       int worker_count, std::optional<StartChoice> start,
                       const std::function<void(const RegisteredJob&)>& reserved)
{
    if (state.last_generated_labels.empty())
        throw NoLabelsToPrint();
    const std::vector<GeneratedLabel>& labels = state.last_generated_labels;
    PrintContext context = make_print_context(state, logo);
    const ZplFormatMaker make = make_zpl_format_maker(context, settings);
    const QString target = QFileInfo(path).absoluteFilePath();
    const std::shared_ptr<RegisteredJob> job =
        reserve_print(state, labels, context, {JobMode::zpl_file, QDir::toNativeSeparators(target).toStdString()},
                      start ? *start : default_start_choice(state, labels));
    if (reserved)
        reserved(*job);
    return write_zpl_formats_file(job->labels(), make, target, job.get(), worker_count);
}

}  // namespace zelvor
