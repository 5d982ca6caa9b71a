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

// Field `index` of a comma-separated string as a 0/1 flag; nothing when it is neither.
std::optional<bool> flag(const QList<QByteArray>& fields, int index)
{
    if (index >= fields.size())
        return std::nullopt;
    const QByteArray field = fields[index].trimmed();
    if (field == "0")
        return false;
    if (field == "1")
        return true;
    return std::nullopt;
}

}  // namespace

bool host_status_reply_complete(const QByteArray& bytes)
{
    return framed_strings(bytes, 3).size() == 3;
}

std::optional<PrinterStatus> parse_host_status(const QByteArray& reply)
{
    const QList<QByteArray> strings = framed_strings(reply, 3);
    if (strings.size() != 3)
        return std::nullopt;
    // String 1: aaa,b,c,... with b the paper out and c the pause flag; string 2: mmm,n,o,... with o head up.
    const QList<QByteArray> first = strings[0].split(',');
    const QList<QByteArray> second = strings[1].split(',');
    const auto paper_out = flag(first, 1);
    const auto paused = flag(first, 2);
    const auto head_open = flag(second, 2);
    if (!paper_out || !paused || !head_open)
        return std::nullopt;
    PrinterStatus status;
    status.paper_out = *paper_out;
    status.paused = *paused;
    status.head_open = *head_open;
    return status;
}

std::string printer_status_words(const PrinterStatus& status)
{
    if (status.ready())
        return "gotowa";
    std::string words;
    auto add = [&words](const char* word) { words += (words.empty() ? "" : ", ") + std::string(word); };
    if (status.paper_out)
        add("brak papieru");
    if (status.head_open)
        add("otwarta głowica");
    if (status.paused)
        add("pauza");
    return words;
}

}  // namespace zelvor
