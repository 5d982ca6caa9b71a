#include "tests/fuzz/fuzz_support.h"

#include "layout/layout_defaults.h"
#include "render/company_logo.h"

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

namespace {

std::string lower_trimmed(const Json& value)
{
    std::string text = value.is_string() ? value.get<std::string>() : std::string();
    QString q = QString::fromStdString(text).trimmed().toLower();
    return q.toStdString();
}

}  // namespace

std::optional<LabelJob> read_label_job(std::string_view text)
{
    Json document = Json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded() || !document.is_object() || !document.contains("layout") ||
        !document["layout"].is_object())
        return std::nullopt;
    LabelJob job;
    std::string joined;
    if (document.contains("recipient") && document["recipient"].is_object()) {
        job.recipient = document["recipient"];
        joined = lower_trimmed((*job.recipient).value("name", Json()));
    }
    // The window joins the selected recipient's name and the template's name.
    const std::string template_name = lower_trimmed(document.value("layout_name", Json()));
    if (!template_name.empty())
        joined += (joined.empty() ? "" : " ") + template_name;
    job.ruvo = RuvoContext(joined);
    job.form = default_form_values();
    if (document.contains("form") && document["form"].is_object()) {
        for (const auto& [key, value] : document["form"].items()) {
            if (is_form_field_key(key) && value.is_string())
                job.form[key] = value.get<std::string>();
        }
    }
    job.layout = std::move(document["layout"]);
    _ensure_layout_defaults(job.layout, job.ruvo);
    return job;
}

}  // namespace zelvor::fuzz
