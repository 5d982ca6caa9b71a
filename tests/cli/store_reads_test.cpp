// How often one command reads recipients.json: once, at start-up, whose repairs
// and merges work on that reading, and the command goes on with it.

#include "cli/commands.h"
#include "storage/data_dir.h"
#include "storage/recipients.h"
#include "support/test_support.h"

#include <QDir>

#include <gtest/gtest.h>

namespace zelvor {
namespace {

using cli::ArgumentReader;
using cli::CliSession;

struct ReadsCase {
    const char* name;
    int (*command)(CliSession&, ArgumentReader&);
    QStringList args;  // "{out}" stands for a file in the output folder
};

void PrintTo(const ReadsCase& c, std::ostream* out)
{
    *out << c.name;
}

class StoreReads : public testing::TestWithParam<ReadsCase> {};

TEST_P(StoreReads, StartUpAndTheCommandReadTheRecipientStoreOnce)
{
    const ReadsCase& c = GetParam();
    test::TempDataDir dir;
    QDir(dir.path()).mkdir("program");
    QDir(dir.path()).mkdir("out");
    QStringList args;
    for (const QString& arg : c.args)
        args << QString(arg).replace("{out}", dir.file("out/result"));

    const std::uint64_t before = recipient_store_read_count();
    CliSession session;
    start_up_session(session, make_data_paths(dir.file("data"), dir.file("program")));
    EXPECT_EQ(recipient_store_read_count() - before, 1u);
    ArgumentReader reader(args);
    EXPECT_EQ(c.command(session, reader), 0);
    EXPECT_EQ(recipient_store_read_count() - before, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, StoreReads,
    testing::Values(
        ReadsCase{"labels", cli::run_labels_command, {"--recipient", "ruvo"}},
        ReadsCase{"recipients", cli::run_recipients_command, {}},
        ReadsCase{"layout", cli::run_layout_command, {"--recipient", "ruvo"}},
        ReadsCase{"render", cli::run_render_command, {"--recipient", "ruvo", "--output", "{out}.png"}},
        ReadsCase{"pdf_kelvardin", cli::run_pdf_command,
                  {"--recipient", "Molkerei Kelvardin eG", "--field", "pallets=2", "--output", "{out}.pdf"}},
        ReadsCase{"pdf_ruvo", cli::run_pdf_command, {"--recipient", "ruvo", "--output", "{out}.pdf"}},
        ReadsCase{"preview", cli::run_preview_command, {"--recipient", "ruvo", "--output", "{out}.png"}},
        ReadsCase{"check", cli::run_check_command, {"--recipient", "ruvo"}}),
    [](const testing::TestParamInfo<ReadsCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zelvor
