#include "tests/fuzz/fuzz_support.h"

#include "app/current_recipient.h"
#include "core/form_values.h"
#include "render/company_logo.h"
#include "storage/data_dir.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdlib>

namespace zelvor::fuzz {

void start_qt()
{
    // Never destroyed: its destructor at exit would run after Qt's thread storage is gone.
    static QGuiApplication* app = nullptr;
    if (app != nullptr)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "zelvor-fuzz";
    static char* argv[] = {name, nullptr};
    app = new QGuiApplication(argc, argv);
}

QString scratch_dir()
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        std::abort();
    return dir.path();
}

QImage company_logo()
{
    static const QImage logo = load_logo(QStringLiteral(ZELVOR_FUZZ_ASSETS_DIR));
    return logo;
}

void write_file(const QString& path, std::string_view bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

std::optional<AppState> read_label_job(std::string_view text)
{
    Json document = Json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("layout") ||
        !document["layout"].is_object())
        return std::nullopt;
    const QString root = scratch_dir();
    QDir(root + "/data").removeRecursively();
    QDir().mkpath(root + "/base");
    AppState state;
    state.paths = make_data_paths(root + "/data", root + "/base");
    QDir().mkpath(state.paths.data_dir);
    const Json name = document.value("layout_name", Json());
    state.layouts[name.is_string() && !name.get<std::string>().empty() ? name.get<std::string>() : "fuzz"] =
        std::move(document["layout"]);
    Json recipients = Json::array();
    if (document.contains("recipient") && document["recipient"].is_object())
        recipients.push_back(document["recipient"]);
    write_file(state.paths.recipients_path, recipients.dump());
    if (!recipients.empty() && recipients[0].contains("name") && recipients[0]["name"].is_string())
        select_recipient(state, recipients[0]["name"].get<std::string>());
    if (document.contains("form") && document["form"].is_object()) {
        for (const auto& [key, value] : document["form"].items()) {
            if (is_form_field_key(key) && value.is_string())
                write_form_value(state, key, value.get<std::string>());
        }
    }
    return state;
}

}  // namespace zelvor::fuzz
