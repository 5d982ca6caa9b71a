#include "app/reprint.h"

#include "app/current_print_context.h"
#include "app/print_journal.h"
#include "app/sscc_register.h"
#include "app/zebra_job.h"
#include "app/zpl_file_output.h"
#include "core/form_values.h"
#include "core/gs1_core.h"
#include "core/user_error.h"
#include "render/print/print_job.h"
#include "render/print/read_back_label_renderer.h"
#include "storage/json_text.h"
#include "storage/recipients.h"
#include "storage/template_names.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace zelvor {

namespace {

std::string job_name(std::int64_t job_id)
{
    return "zadanie nr " + std::to_string(job_id);
}

std::string quoted_codes(const std::vector<std::string>& codes, std::size_t index)
{
    return index < codes.size() ? "„" + codes_text({codes[index]}) + "”" : std::string("brak symbolu");
}

// What differs between the stored codes of a pallet and the codes its label would carry now.
std::string differences(const std::vector<std::string>& stored, const std::vector<std::string>& now)
{
    std::string text;
    for (std::size_t i = 0; i < std::max(stored.size(), now.size()); ++i) {
        if (i < stored.size() && i < now.size() && stored[i] == now[i])
            continue;
        text += "\n  symbol " + std::to_string(i + 1) + ": wydrukowano " + quoted_codes(stored, i) + ", teraz " +
                quoted_codes(now, i);
    }
    return text;
}

std::string output_shown(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdString();
}

JobHeader reprint_header(const ReprintPlan& plan, JobMode mode, const std::string& output)
{
    JobHeader header;
    header.station = journal_station_name();
    header.program_version = plan.program_version;
    header.recipient = plan.job.summary.recipient;
    header.layout_name = plan.layout_name;
    header.batch = plan.job.summary.batch;
    header.form = plan.job.form;
    header.mode = mode;
    header.output = output;
    return header;
}

std::shared_ptr<RegisteredJob> reserve_reprint(AppState& state, const ReprintPlan& plan, JobMode mode,
                                               const std::string& output)
{
    std::vector<ReprintPallet> pallets;
    for (std::size_t i = 0; i < plan.labels.size(); ++i)
        pallets.push_back({static_cast<int>(plan.labels[i].pallet_no), plan.labels[i].sscc_raw, plan.codes[i]});
    return reserve_reprint_job(state, reprint_header(plan, mode, output), plan.labels, pallets);
}

}  // namespace

PalletSpan parse_pallet_span(const QString& text)
{
    static const QRegularExpression pattern(QString::fromUtf8(R"(^\s*(\d+)\s*(?:[-–]\s*(\d+)\s*)?$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    PalletSpan span;
    bool first_ok = false;
    bool last_ok = true;
    if (match.hasMatch()) {
        span.first = match.captured(1).toInt(&first_ok);
        span.last = match.captured(2).isEmpty() ? span.first : match.captured(2).toInt(&last_ok);
    }
    if (!match.hasMatch() || !first_ok || !last_ok || span.first < 1 || span.last < span.first)
        throw UserError("Niepoprawny zakres palet „" + text.toStdString() +
                        "”: podaj numer palety N albo zakres N-M (od 1, N nie większe niż M), np. 2-5.");
    return span;
}

std::vector<int> pallet_numbers_of(const PalletSpan& span)
{
    std::vector<int> numbers;
    for (int number = span.first; number <= span.last; ++number)
        numbers.push_back(number);
    return numbers;
}

ReprintPlan prepare_reprint(AppState& state, const QImage& logo, std::int64_t job_id,
                            const std::vector<int>& pallet_numbers)
{
    Journal& journal = sscc_register(state);
    std::optional<JobRecord> record = journal.job(job_id);
    if (!record)
        throw UserError("W rejestrze SSCC nie ma zadania nr " + std::to_string(job_id) +
                        " (numery zadań podaje polecenie journal).");
    ReprintPlan plan;
    plan.job = std::move(*record);
    const std::string job = job_name(job_id);

    std::vector<const PalletRecord*> chosen;
    if (pallet_numbers.empty()) {
        for (const PalletRecord& pallet : plan.job.pallets)
            chosen.push_back(&pallet);
    }
    for (const int number : pallet_numbers) {
        const PalletRecord* found = nullptr;
        for (const PalletRecord& pallet : plan.job.pallets) {
            if (pallet.pallet_no == number)
                found = &pallet;
        }
        if (found == nullptr)
            throw UserError("Zadanie nr " + std::to_string(job_id) + " nie ma palety nr " + std::to_string(number) +
                            " (ma " + std::to_string(plan.job.pallets.size()) + ", od " +
                            std::to_string(plan.job.pallets.empty() ? 0 : plan.job.pallets.front().pallet_no) +
                            " do " + std::to_string(plan.job.pallets.empty() ? 0 : plan.job.pallets.back().pallet_no) +
                            ").");
        chosen.push_back(found);
    }
    for (const PalletRecord* pallet : chosen) {
        if (pallet->state == PalletState::not_sent)
            throw UserError("Paleta nr " + std::to_string(pallet->pallet_no) + " (" + job +
                            ") nie została wysłana (stan „niewysłana”), więc jej SSCC " + pallet->sscc +
                            " nie został wydany: wydrukuj ją w nowej partii, nie jako dodruk.");
        if (pallet->state == PalletState::reserved)
            throw UserError("Paleta nr " + std::to_string(pallet->pallet_no) + " (" + job +
                            ") jest jeszcze drukowana (stan „zarezerwowana”); dodruk będzie możliwy, gdy zadanie się skończy.");
    }

    // The job's recipient with its current layout and the stored form values, apart from the run-time state.
    AppState scratch = state;
    RecipientStoreReading reading(scratch);
    const std::optional<Json> recipient = get_recipient_by_name(scratch, plan.job.summary.recipient);
    if (!recipient)
        throw UserError("Nie można wydrukować ponownie (" + job + "): odbiorcy „" + plan.job.summary.recipient +
                        "” nie ma już w recipients.json.");
    scratch.recipient_selection = plan.job.summary.recipient;
    scratch.active_template_name = _get_layout_name(scratch, &*recipient);
    scratch.active_recipient_name = member_text(*recipient, "name");
    scratch.form = plan.job.form;
    plan.layout_name = scratch.active_template_name;
    plan.context = make_print_context(scratch, logo);

    std::vector<GeneratedLabel> labels;
    try {
        const LabelBatch batch(build_label_input_from_form(plan.job.form, _is_ruvo_template_context(scratch, nullptr)));
        for (const PalletRecord* pallet : chosen) {
            if (pallet->pallet_no < 1 || pallet->pallet_no > batch.size())
                throw UserError("zapisane wartości formularza nie obejmują palety nr " +
                                std::to_string(pallet->pallet_no));
            GeneratedLabel label = batch.label(pallet->pallet_no - 1);
            label.sscc_raw = pallet->sscc;
            label.sscc_hri = "(00)" + pallet->sscc;
            labels.push_back(std::move(label));
        }
    } catch (const UserError& error) {
        throw UserError("Nie można wydrukować ponownie (" + job + "): z zapisanych wartości formularza nie da się już "
                        "zrobić etykiet: " + error.what());
    }
    if (labels.empty())
        throw UserError("Zadanie nr " + std::to_string(job_id) + " nie ma palet do dodruku.");

    CodesOfSscc codes_now;
    try {
        codes_now = batch_symbol_codes(plan.context, labels.front());
    } catch (const std::exception& error) {
        throw UserError("Nie można wydrukować ponownie (" + job + "): etykiety nie dają się narysować: " + error.what());
    }
    std::string first_difference;
    int differing = 0;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const std::vector<std::string> now = codes_now(labels[i].sscc_raw);
        if (now == chosen[i]->codes)
            continue;
        if (++differing == 1)
            first_difference = "\nPaleta nr " + std::to_string(chosen[i]->pallet_no) + ":" +
                               differences(chosen[i]->codes, now);
    }
    if (differing > 0)
        throw UserError("Nie można wydrukować ponownie (" + job + "): etykiety nie niosłyby już tych samych kodów, "
                        "które wydrukowano (od tamtej pory zmienił się układ odbiorcy „" + plan.job.summary.recipient +
                        "” albo reguły danych). Różnice na " + std::to_string(differing) + " z " +
                        std::to_string(labels.size()) + " palet; pierwsza:" + first_difference);
    for (const PalletRecord* pallet : chosen)
        plan.codes.push_back(pallet->codes);
    plan.labels = std::move(labels);
    return plan;
}

PdfRunSnapshot snapshot_reprint_pdf(AppState& state, const ReprintPlan& plan, const QString& output_path)
{
    QString path = output_path;
    if (path.isEmpty())
        path = plan.job.summary.mode == JobMode::pdf && !plan.job.summary.output.empty()
                   ? QString::fromStdString(plan.job.summary.output)
                   : default_print_pdf_path();
    PdfRunSnapshot snapshot;
    snapshot.path = QFileInfo(path).absoluteFilePath();
    snapshot.job = reserve_reprint(state, plan, JobMode::pdf, output_shown(snapshot.path));
    snapshot.labels = plan.labels;
    snapshot.render_label = make_read_back_label_renderer(plan.context, snapshot.labels, snapshot.read_back);
    return snapshot;
}

ZebraRunSnapshot snapshot_reprint_zebra(AppState& state, const ReprintPlan& plan, const PrinterSettings& settings,
                                        const ZplFormatMakerFactory& make_maker)
{
    check_printer_settings(settings);
    ZebraRunSnapshot snapshot;
    snapshot.address = parse_printer_address(settings.address);
    if (snapshot.address.kind == PrinterAddress::Kind::none && plan.job.summary.mode == JobMode::zebra)
        snapshot.address = parse_printer_address(plan.job.summary.output);
    if (snapshot.address.kind == PrinterAddress::Kind::none)
        throw NoPrinterAddress(printer_settings_path(state.paths));
    const ZplFormatMakerFactory& factory = make_maker ? make_maker : ZplFormatMakerFactory(make_zpl_format_maker);
    snapshot.make_format = factory(plan.context, zpl_label_settings(settings));
    snapshot.job = reserve_reprint(state, plan, JobMode::zebra, printer_address_text(snapshot.address));
    snapshot.labels = plan.labels;
    return snapshot;
}

QString write_reprint_zpl_file(AppState& state, const ReprintPlan& plan, const ZplLabelSettings& settings,
                               const QString& path, int worker_count)
{
    QString target = path;
    if (target.isEmpty() && plan.job.summary.mode == JobMode::zpl_file)
        target = QString::fromStdString(plan.job.summary.output);
    if (target.isEmpty())
        throw UserError("Podaj plik ZPL, do którego ma trafić dodruk (" + job_name(plan.job.summary.id) + ").");
    target = QFileInfo(target).absoluteFilePath();
    const ZplFormatMaker make = make_zpl_format_maker(plan.context, settings);
    const std::shared_ptr<RegisteredJob> job = reserve_reprint(state, plan, JobMode::zpl_file, output_shown(target));
    return write_zpl_formats_file(plan.labels, make, target, job.get(), worker_count);
}

}  // namespace zelvor
