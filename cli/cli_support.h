#pragma once
// Pieces shared by the commands of zelvor-gs1-cli.

#include "storage/app_state.h"
#include "storage/journal.h"
#include "storage/recipients.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <map>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zelvor::cli {

// A wrong call: the program prints its usage and exits with 2.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

// One run of the program: the state that the start-up sequence left. Start-up
// and the command are one operation: they read the recipient store once, the
// command working on what start-up's repairs and merges left.
struct CliSession {
    AppState state;
    RecipientStoreReading reading{state};
};

// The start-up sequence on `paths`, inside the session's one store reading.
void start_up_session(CliSession& session, const DataPaths& paths);

// Reads "--name VALUE" pairs and flags; unknown options are usage errors.
class ArgumentReader {
public:
    explicit ArgumentReader(QStringList args) : args_(std::move(args)) {}
    bool at_end() const { return index_ >= args_.size(); }
    QString peek() const { return args_.value(index_); }
    QString take();
    QString take_value(const QString& option);  // the word after an option
    int take_int(const QString& option);
    // "--help" or "-h" where an option may stand, from here on: after other
    // options too, never as the value of one (every option takes one word).
    bool help_requested() const;

private:
    QStringList args_;
    qsizetype index_ = 0;
};

// The options of the commands that work on one batch: --recipient NAME,
// --field KEY=VALUE (repeatable), and the command's own value options.
struct BatchOptions {
    std::optional<QString> recipient;
    QStringList fields;
    std::map<QString, QString> values;  // option -> value, e.g. "--output" -> path
    QStringList flags;                  // options without a value that were given, e.g. "--reissue"

    std::optional<QString> value(const QString& option) const;
    bool flag(const QString& option) const { return flags.contains(option); }
    // A --field of this key was given.
    bool sets_field(std::string_view key) const;
};
BatchOptions read_batch_options(ArgumentReader& args, const std::string& command, const QStringList& value_options,
                                const QStringList& flag_options = {});

// The options of a command without a batch: only `value_options`, each with its value.
BatchOptions read_command_options(ArgumentReader& args, const std::string& command, const QStringList& value_options);

// Selects the recipient (when named) as the window would, then applies the
// fields to its form state: the form "Generuj" would read. Without
// --field sscc_start, "SSCC start" holds the SSCC register's next free serial
// for the batch's prefix, as the window's form shows it; a register that can't
// be read leaves the start as it is, with a note on standard error.
void prepare_batch_form(CliSession& session, const BatchOptions& options);

// How pdf and zpl take the batch's serials: the next free serial, allocated
// inside the reservation, unless --field sscc_start is given; a given start
// that is taken is refused (SsccRangeTaken: status 1, nothing written) unless --reissue.
StartChoice batch_start_choice(const BatchOptions& options);

// Written beside the target and renamed over it, so a failure leaves the old
// file as it was and no new one; UserError naming the file otherwise.
void write_png_file(const QImage& image, const QString& path);

// "--field KEY=VALUE": the key must be one of the twelve form fields.
void apply_field_override(FormValues& form, const QString& assignment);

// Makes NAME the selected recipient as choosing it in the window does
// (select_recipient); UserError when no recipient has that name.
void select_recipient(CliSession& session, const QString& name);

void write_stdout(std::string_view text);
void write_stderr(std::string_view text);

}  // namespace zelvor::cli
