// The commands about the stores: the recipient list, a recipient's layout and
// the import of a profile file.

#include "catalog/layout_lookup.h"
#include "catalog/profile_import.h"
#include "cli/commands.h"
#include "core/user_error.h"
#include "storage/json_file.h"
#include "storage/recipients.h"

#include <QDir>

namespace zelvor::cli {

namespace {

void expect_no_more(ArgumentReader& args)
{
    if (!args.at_end())
        throw UsageError("nieoczekiwany argument: " + args.peek().toStdString());
}

}  // namespace

int run_recipients_command(CliSession& session, ArgumentReader& args)
{
    expect_no_more(args);
    std::string out;
    for (const std::string& name : get_recipient_names(session.state))
        out += name + "\n";
    write_stdout(out);
    return 0;
}

int run_layout_command(CliSession& session, ArgumentReader& args)
{
    QString recipient;
    while (!args.at_end()) {
        const QString option = args.take();
        if (option == "--recipient")
            recipient = args.take_value(option);
        else
            throw UsageError("nieznana opcja: " + option.toStdString());
    }
    if (recipient.isNull())
        throw UsageError("layout wymaga --recipient NAZWA");
    select_recipient(session, recipient);
    AppState& state = session.state;
    const std::optional<Json> record = get_recipient_by_name(state, recipient.toStdString());
    if (!record)
        throw UserError("Nie ma odbiorcy o nazwie „" + recipient.toStdString() + "” w recipients.json.");
    const Json layout = _get_layout(state, &*record);
    write_stdout(store_json_text(layout) + "\n");
    return 0;
}

int run_import_command(CliSession& session, ArgumentReader& args)
{
    if (args.at_end())
        throw UsageError("import wymaga ścieżki pliku profilu");
    const QString file = QDir::current().absoluteFilePath(args.take());
    expect_no_more(args);
    const QString copied = import_profile_file(session.state, file);
    write_stdout(profile_imported_message(copied) + "\n");
    return 0;
}

}  // namespace zelvor::cli
