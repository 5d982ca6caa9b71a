#include "cli/zpl_options.h"

#include <QRegularExpression>

namespace zelvor::cli {

namespace {

int whole_number(const BatchOptions& options, const char* option, int fallback)
{
    const std::optional<QString> text = options.value(option);
    if (!text)
        return fallback;
    bool ok = false;
    const int value = text->trimmed().toInt(&ok);
    if (!ok)
        throw UsageError(std::string(option) + " wymaga liczby całkowitej, a nie: " + text->toStdString());
    return value;
}

}  // namespace

ZplLabelSettings read_zpl_label_options(const BatchOptions& options, const ZplLabelSettings& defaults)
{
    ZplLabelSettings settings = defaults;
    settings.dpi = whole_number(options, "--dpi", settings.dpi);
    settings.copies = whole_number(options, "--copies", settings.copies);
    if (const std::optional<QString> size = options.value("--label-mm")) {
        // "148x210", also with "×" or "X", and a decimal comma or point.
        static const QRegularExpression pattern(QString::fromUtf8(R"(^\s*(\d+(?:[.,]\d+)?)\s*[xX×]\s*(\d+(?:[.,]\d+)?)\s*$)"));
        const QRegularExpressionMatch match = pattern.match(*size);
        if (!match.hasMatch())
            throw UsageError("--label-mm wymaga SZEROKOŚĆxWYSOKOŚĆ w milimetrach (np. 148x210), a nie: " +
                             size->toStdString());
        settings.label_width_mm = match.captured(1).replace(',', '.').toDouble();
        settings.label_height_mm = match.captured(2).replace(',', '.').toDouble();
    }
    if (const std::optional<QString> margin = options.value("--margin-mm")) {
        static const QRegularExpression pattern(R"(^\s*(\d+(?:[.,]\d+)?)\s*$)");
        const QRegularExpressionMatch match = pattern.match(*margin);
        if (!match.hasMatch())
            throw UsageError("--margin-mm wymaga liczby milimetrów (np. 1,5), a nie: " + margin->toStdString());
        settings.margin_mm = match.captured(1).replace(',', '.').toDouble();
    }
    return settings;
}

}  // namespace zelvor::cli
