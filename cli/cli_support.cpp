#include "cli/cli_support.h"

#include "app/current_recipient.h"
#include "app/sscc_register.h"
#include "app/startup.h"
#include "core/user_error.h"
#include "platform/console_output.h"
#include "storage/atomic_file.h"
#include "storage/json_file.h"
#include "storage/recipients.h"

#include <QFileInfo>

#include <cstdio>

namespace zelvor::cli {

QString ArgumentReader::take()
{
    if (at_end())
        throw UsageError("brakuje argumentu");
    return args_.at(index_++);
}

QString ArgumentReader::take_value(const QString& option)
{
    if (at_end())
        throw UsageError("brakuje wartości po " + option.toStdString());
    return take();
}

int ArgumentReader::take_int(const QString& option)
{
    bool ok = false;
    const int value = take_value(option).toInt(&ok);
    if (!ok)
        throw UsageError(option.toStdString() + " wymaga liczby całkowitej");
    return value;
}

bool ArgumentReader::help_requested() const
{
    for (qsizetype i = index_; i < args_.size(); ++i) {
        const QString& word = args_.at(i);
        if (word == "--help" || word == "-h")
            return true;
        if (word.startsWith("--"))
            ++i;  // its value
    }
    return false;
}

void apply_field_override(FormValues& form, const QString& assignment)
{
    const auto eq = assignment.indexOf('=');
    const std::string key = assignment.left(eq).toStdString();
    if (eq < 0 || !is_form_field_key(key))
        throw UsageError("--field wymaga KLUCZ=WARTOŚĆ z kluczem pola formularza, a nie: " +
                         assignment.toStdString());
    form[key] = assignment.mid(eq + 1).toStdString();
}

std::optional<QString> BatchOptions::value(const QString& option) const
{
    const auto found = values.find(option);
    if (found == values.end())
        return std::nullopt;
    return found->second;
}

bool BatchOptions::sets_field(std::string_view key) const
{
    const QString prefix = QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())) + "=";
    for (const QString& field : fields) {
        if (field.startsWith(prefix))
            return true;
    }
    return false;
}

BatchOptions read_batch_options(ArgumentReader& args, const std::string& command, const QStringList& value_options,
                                const QStringList& flag_options)
{
    BatchOptions options;
    while (!args.at_end()) {
        const QString option = args.take();
        if (option == "--recipient")
            options.recipient = args.take_value(option);
        else if (option == "--field")
            options.fields.append(args.take_value(option));
        else if (value_options.contains(option))
            options.values[option] = args.take_value(option);
        else if (flag_options.contains(option))
            options.flags.append(option);
        else
            throw UsageError("nieznana opcja polecenia " + command + ": " + option.toStdString());
    }
    return options;
}

BatchOptions read_command_options(ArgumentReader& args, const std::string& command, const QStringList& value_options)
{
    BatchOptions options;
    while (!args.at_end()) {
        const QString option = args.take();
        if (!value_options.contains(option))
            throw UsageError("nieznana opcja polecenia " + command + ": " + option.toStdString());
        options.values[option] = args.take_value(option);
    }
    return options;
}

void prepare_batch_form(CliSession& session, const BatchOptions& options)
{
    if (options.recipient)
        select_recipient(session, *options.recipient);
    for (const QString& field : options.fields)
        apply_field_override(session.state.form, field);
    if (options.sets_field("sscc_start"))
        return;
    const SsccStartOffer offer = offer_sscc_start(session.state);
    if (!offer.problem.empty())
        write_stderr("Uwaga: " + offer.problem + " SSCC start pozostaje " +
                     form_value(session.state.form, "sscc_start") + ".\n");
}

StartChoice batch_start_choice(const BatchOptions& options)
{
    if (!options.sets_field("sscc_start"))
        return StartChoice::next_free;
    return options.flag("--reissue") ? StartChoice::reissue : StartChoice::as_given;
}

void write_png_file(const QImage& image, const QString& path)
{
    const std::string shown = display_path(QFileInfo(path).absoluteFilePath()).toStdString();
    if (image.isNull())
        throw UserError("Obraz nie ma ani jednego piksela, więc nie zapisano pliku „" + shown + "”.");
    try {
        AtomicFile file(path);
        if (!image.save(&file.device(), "PNG")) {
            file.discard();
            throw UserError("Nie można zapisać obrazu PNG do pliku „" + shown + "”.");
        }
        file.check_device();
        file.commit();
    } catch (const AtomicFileError& error) {
        throw UserError("Nie można zapisać pliku „" + shown + "”: " + error.reason().toStdString() + ".");
    }
}

void select_recipient(CliSession& session, const QString& name)
{
    const std::string wanted = name.toStdString();
    if (!zelvor::select_recipient(session.state, wanted))
        throw UserError("Nie ma odbiorcy o nazwie „" + wanted + "” w recipients.json.");
}

void write_stdout(std::string_view text)
{
    write_console(stdout, text);
}

void write_stderr(std::string_view text)
{
    write_console(stderr, text);
}

void start_up_session(CliSession& session, const DataPaths& paths)
{
    start_up_into(session.state, paths);
}

}  // namespace zelvor::cli
