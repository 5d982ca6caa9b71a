#include "app/printer_status.h"

#include <QList>

namespace zelvor {

namespace {

constexpr char STX = '\x02';
constexpr char ETX = '\x03';

// The text between each STX and the ETX after it, at most `limit` of them.
QList<QByteArray> framed_strings(const QByteArray& bytes, int limit)
{
    QList<QByteArray> strings;
    qsizetype position = 0;
    while (strings.size() < limit) {
        const qsizetype start = bytes.indexOf(STX, position);
        if (start < 0)
            break;
        const qsizetype end = bytes.indexOf(ETX, start + 1);
        if (end < 0)
            break;
        strings.append(bytes.mid(start + 1, end - start - 1));
        position = end + 1;
    }
    return strings;
}

// Reads the fields of one string in order; any field that is not what it must be spoils the whole reply.
class Fields {
public:
    Fields(const QByteArray& text, int count) : fields_(text.split(',')), ok_(fields_.size() >= count) {}

    bool ok() const { return ok_; }

    bool flag(int index)
    {
        const QByteArray field = at(index);
        if (field == "0")
            return false;
        if (field == "1")
            return true;
        ok_ = false;
        return false;
    }

    long number(int index)
    {
        const QByteArray field = at(index);
        bool is_number = !field.isEmpty();
        for (const char c : field)
            is_number = is_number && c >= '0' && c <= '9';
        if (!is_number || field.size() > 9) {
            ok_ = false;
            return 0;
        }
        return field.toLong();
    }

private:
    QByteArray at(int index) const { return ok_ && index < fields_.size() ? fields_[index].trimmed() : QByteArray(); }

    QList<QByteArray> fields_;
    bool ok_;
};

}  // namespace

std::vector<std::string> PrinterStatus::faults() const
{
    std::vector<std::string> words;
    if (paper_out)
        words.emplace_back("brak papieru");
    if (head_open)
        words.emplace_back("otwarta głowica");
    if (ribbon_out && thermal_transfer)
        words.emplace_back("brak taśmy barwiącej");
    if (paused)
        words.emplace_back("pauza");
    if (over_temperature)
        words.emplace_back("przegrzana głowica");
    if (under_temperature)
        words.emplace_back("za zimna głowica");
    if (corrupt_ram)
        words.emplace_back("utracone ustawienia drukarki (uszkodzona pamięć)");
    if (diagnostic_mode)
        words.emplace_back("tryb diagnostyki komunikacji (drukarka drukuje odebrane dane zamiast etykiet)");
    return words;
}

std::vector<std::string> PrinterStatus::not_ready_reasons() const
{
    std::vector<std::string> words = faults();
    if (buffer_full)
        words.emplace_back("pełny bufor danych (drukarka jest zajęta innym zadaniem)");
    if (partial_format)
        words.emplace_back("niedokończona etykieta w pamięci drukarki (z innego zadania)");
    return words;
}

bool host_status_reply_complete(const QByteArray& bytes)
{
    return framed_strings(bytes, 3).size() == 3;
}

std::optional<PrinterStatus> parse_host_status(const QByteArray& reply)
{
    const QList<QByteArray> strings = framed_strings(reply, 3);
    if (strings.size() != 3)
        return std::nullopt;
    PrinterStatus status;
    Fields first(strings[0], 12);
    first.number(0);  // communication settings
    status.paper_out = first.flag(1);
    status.paused = first.flag(2);
    status.label_length_dots = static_cast<int>(first.number(3));
    status.formats_in_buffer = static_cast<int>(first.number(4));
    status.buffer_full = first.flag(5);
    status.diagnostic_mode = first.flag(6);
    status.partial_format = first.flag(7);
    status.corrupt_ram = first.flag(9);
    status.under_temperature = first.flag(10);
    status.over_temperature = first.flag(11);
    Fields second(strings[1], 11);
    second.number(0);  // function settings
    status.head_open = second.flag(2);
    status.ribbon_out = second.flag(3);
    status.thermal_transfer = second.flag(4);
    status.label_waiting = second.flag(7);
    status.labels_remaining = second.number(8);
    Fields third(strings[2], 2);
    status.static_ram = third.flag(1);
    if (!first.ok() || !second.ok() || !third.ok())
        return std::nullopt;
    return status;
}

std::string printer_status_words(const PrinterStatus& status)
{
    const std::vector<std::string> reasons = status.not_ready_reasons();
    if (reasons.empty())
        return "gotowa";
    std::string words;
    for (const std::string& reason : reasons)
        words += (words.empty() ? "" : ", ") + reason;
    return words;
}

std::string reply_excerpt(const QByteArray& bytes)
{
    constexpr int MOST = 60;
    std::string text;
    for (const char c : bytes) {
        if (c == '\r' || c == '\n') {
            if (!text.empty())
                break;
            continue;
        }
        const auto byte = static_cast<unsigned char>(c);
        text += byte >= 0x20 && byte < 0x7F ? c : '?';
        if (static_cast<int>(text.size()) >= MOST) {
            text += "…";
            break;
        }
    }
    return text;
}

}  // namespace zelvor
