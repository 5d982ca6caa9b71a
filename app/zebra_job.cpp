#include "app/zebra_job.h"

#include "app/zebra_queue_job.h"
#include "app/zpl_spool_file.h"
#include "core/user_error.h"
#include "platform/raw_printer_socket.h"
#include "storage/json_file.h"

#include <QDir>

#include <algorithm>
#include <exception>

namespace zelvor {

namespace {

std::string seconds_text(int milliseconds)
{
    const int tenths = (milliseconds + 50) / 100;
    return std::to_string(tenths / 10) + (tenths % 10 != 0 ? "," + std::to_string(tenths % 10) : "") + " s";
}

// Which pallets went out, which may have, which did not; one line each, those that apply.
std::string pallet_lines(const std::vector<GeneratedLabel>& labels, int sent, bool next_uncertain,
                         const char* sent_caption, const char* unsent_caption)
{
    std::string lines;
    const auto total = labels.size();
    const auto done = static_cast<std::size_t>(sent);
    if (done > 0)
        lines += std::string("\n") + sent_caption + ": " + pallets_text(labels, 0, done) + ".";
    std::size_t rest = done;
    if (next_uncertain && rest < total) {
        lines += "\nNiepewna (mogła dotrzeć w całości albo w części; sprawdź, czy się wydrukowała): " +
                 pallets_text(labels, rest, rest + 1) + ".";
        ++rest;
    }
    if (rest < total)
        lines += std::string("\n") + unsent_caption + ": " + pallets_text(labels, rest, total) + ".";
    return lines;
}

// Bytes that are no start of a host status, then silence or a closed connection: a web server, a terminal, ...
bool answered_otherwise(const RawPrinterSocket& socket)
{
    return socket.has_unread_bytes() && socket.unread_bytes().front() != '\x02';
}

class JobRun {
public:
    JobRun(const std::vector<GeneratedLabel>& labels, const ZplFormatMaker& make_format, const PrinterAddress& address,
           const ZebraJobOptions& options)
        : labels_(labels), make_format_(make_format), address_(address), options_(options),
          where_("„" + printer_address_text(address) + "”")
    {
        report_.total = static_cast<int>(labels.size());
    }

    ZebraJobReport run()
    {
        ZebraJobReport report = run_to_end();
        report.pallets.assign(labels_.size(), PalletOutcome::not_sent);
        const auto sent = static_cast<std::size_t>(std::clamp(report.sent, 0, report.total));
        std::fill_n(report.pallets.begin(), sent, sent_as_);
        if (report.next_uncertain && sent < report.pallets.size())
            report.pallets[sent] = PalletOutcome::may_have_arrived;
        return report;
    }

private:
    ZebraJobReport run_to_end()
    {
        if (labels_.empty()) {
            report_.end = ZebraJobReport::End::completed;
            report_.message = "Brak etykiet do wysłania.";
            return report_;
        }
        if (address_.kind == PrinterAddress::Kind::file)
            return to_file();
        return to_printer();
    }

    bool cancel_asked() const { return options_.cancelled && options_.cancelled(); }
    void progress(int done) const
    {
        if (options_.progress)
            options_.progress(done, report_.total);
    }

    ZebraJobReport failed(const std::string& message)
    {
        report_.end = ZebraJobReport::End::failed;
        report_.message = message;
        return report_;
    }

    // The format of label `index`, or the failure that ends the job before it is sent.
    std::optional<std::string> format_of(std::size_t index, std::string& failure)
    {
        try {
            return make_format_(labels_[index]);
        } catch (const std::exception& error) {
            std::string why = error.what();
            while (!why.empty() && why.back() == '.')
                why.pop_back();
            failure = "Nie udało się przygotować etykiety palety " + std::to_string(labels_[index].pallet_no) + ": " +
                      why;
            return std::nullopt;
        }
    }

    std::string not_a_printer(const QByteArray& answer) const
    {
        const std::string excerpt = reply_excerpt(answer);
        return "Urządzenie pod adresem " + where_ + " odpowiedziało na pytanie o stan, ale to nie jest drukarka ZPL" +
               (excerpt.empty() ? std::string() : " (odpowiedź: „" + excerpt + "”)") + ". Nic nie zostało wysłane.";
    }

    // The state before the job; nothing and a failure message when the job must not start.
    std::optional<PrinterStatus> status_before_job(RawPrinterSocket& socket, std::string& failure) const
    {
        const ZebraTimeouts& timeouts = options_.timeouts;
        QByteArray reply;
        try {
            socket.write_all(HOST_STATUS_QUESTION, timeouts.write_stall_ms);
            reply = socket.read_reply(host_status_reply_complete, timeouts.status_reply_ms);
        } catch (const PrinterSocketError& error) {
            if (answered_otherwise(socket))
                failure = not_a_printer(socket.unread_bytes());
            else if (error.kind() == PrinterSocketError::Kind::stalled)
                failure = "Drukarka " + where_ + " nie odpowiedziała na pytanie o stan w ciągu " +
                          seconds_text(timeouts.status_reply_ms) +
                          ". Tak milczy drukarka bez papieru albo z otwartą głowicą, a także urządzenie, które "
                          "nie odpowiada na pytania o stan (wtedy wyłącz „Sprawdzaj stan drukarki”): sprawdź ją. "
                          "Nic nie zostało wysłane.";
            else
                failure = "Połączenie z drukarką " + where_ + " zostało przerwane przy pytaniu o stan: " +
                          error.what() + ". Nic nie zostało wysłane.";
            return std::nullopt;
        }
        const std::optional<PrinterStatus> status = parse_host_status(reply);
        if (!status)
            failure = not_a_printer(reply);
        else if (!status->ready())
            failure = "Drukarka " + where_ + " nie jest gotowa: " + printer_status_words(*status) +
                      ". Nic nie zostało wysłane.";
        return failure.empty() ? status : std::nullopt;
    }

    // The job ends while format `index` is on its way or just arrived: it may have arrived, or may not print.
    ZebraJobReport interrupted(std::size_t index, const std::string& what, const char* sent_caption)
    {
        report_.next_uncertain = true;
        return failed("Wydruk na drukarce " + where_ + " przerwany przy etykiecie " + std::to_string(index + 1) +
                      " z " + std::to_string(report_.total) + ": " + what + ". Nic nie zostanie wysłane ponownie samo." +
                      pallet_lines(labels_, report_.sent, true, sent_caption, "Niewysłane"));
    }

    static std::string socket_failure(const PrinterSocketError& error)
    {
        return error.kind() == PrinterSocketError::Kind::stalled
                   ? "drukarka przestała przyjmować dane (" + std::string(error.what()) + ")"
                   : "połączenie zostało przerwane (" + std::string(error.what()) + ")";
    }

    ZebraJobReport to_printer()
    {
        const ZebraTimeouts& timeouts = options_.timeouts;
        const bool asking = options_.status_check;
        const char* sent_caption = asking ? "Wysłane w całości" : "Wysłane (bez potwierdzenia drukarki)";
        RawPrinterSocket socket;
        try {
            socket.connect_to(address_.host, static_cast<quint16>(address_.port), timeouts.connect_ms);
        } catch (const PrinterSocketError& error) {
            return failed("Nie można połączyć się z drukarką " + where_ + ": " + error.what() +
                          ". Nic nie zostało wysłane.");
        }
        if (asking) {
            std::string failure;
            if (!status_before_job(socket, failure))
                return failed(failure);
        }
        sent_as_ = asking ? PalletOutcome::confirmed : PalletOutcome::sent_unconfirmed;

        for (std::size_t index = 0; index < labels_.size(); ++index) {
            if (cancel_asked())
                return cancelled(&socket);
            progress(static_cast<int>(index));
            std::string failure;
            const std::optional<std::string> format = format_of(index, failure);
            if (!format)
                return failed(failure + "." + pallet_lines(labels_, report_.sent, false, sent_caption, "Niewysłane"));
            QByteArray receipt;
            try {
                QByteArray bytes(format->data(), static_cast<qsizetype>(format->size()));
                // The status question after the format is its receipt: the printer answers
                // only once it has read every byte before it.
                if (asking)
                    bytes += HOST_STATUS_QUESTION;
                socket.write_all(bytes, timeouts.write_stall_ms);
                if (asking)
                    receipt = socket.read_reply(host_status_reply_complete, timeouts.confirm_ms);
            } catch (const PrinterSocketError& error) {
                if (answered_otherwise(socket))
                    return interrupted(index, "drukarka odpowiedziała nie tak jak drukarka ZPL (odpowiedź: „" +
                                                  reply_excerpt(socket.unread_bytes()) + "”)",
                                       sent_caption);
                return interrupted(index, socket_failure(error), sent_caption);
            }
            if (asking) {
                // The format arrived; a fault now may keep it from printing, and the next must wait.
                const std::optional<PrinterStatus> status = parse_host_status(receipt);
                if (!status)
                    return interrupted(index, "drukarka odpowiedziała nie tak jak drukarka ZPL (odpowiedź: „" +
                                                  reply_excerpt(receipt) + "”)",
                                       sent_caption);
                const std::vector<std::string> faults = status->faults();
                if (!faults.empty()) {
                    std::string words;
                    for (const std::string& fault : faults)
                        words += (words.empty() ? "" : ", ") + fault;
                    socket.close(timeouts.write_stall_ms);
                    return interrupted(index, "drukarka zgłasza: " + words, sent_caption);
                }
            }
            ++report_.sent;
        }
        if (cancel_asked())
            return cancelled(&socket);
        progress(report_.total);
        socket.close(timeouts.write_stall_ms);
        report_.end = ZebraJobReport::End::completed;
        if (asking)
            report_.message = "Drukarka " + where_ + " przyjęła wszystkie etykiety: " +
                              pallets_text(labels_, 0, labels_.size()) + ".";
        else
            report_.message = "Wysłano do drukarki " + where_ + " wszystkie etykiety: " +
                              pallets_text(labels_, 0, labels_.size()) +
                              ". Sprawdzanie stanu drukarki jest wyłączone, więc drukarka nie potwierdziła ich "
                              "odbioru: sprawdź, czy wszystkie się wydrukowały.";
        return report_;
    }

    ZebraJobReport cancelled(RawPrinterSocket* socket)
    {
        report_.end = ZebraJobReport::End::cancelled;
        if (report_.sent == 0) {
            report_.message = "Wydruk anulowany, zanim cokolwiek wysłano.";
            return report_;
        }
        if (socket == nullptr) {
            report_.message = "Zapis do pliku " + where_ + " anulowany." +
                              pallet_lines(labels_, report_.sent, false, "Zapisane w pliku", "Niezapisane");
            return report_;
        }
        std::string cleared = " Drukarka usunęła z pamięci to, czego jeszcze nie wydrukowała: sprawdź, które "
                              "etykiety wyszły.";
        try {
            socket->write_all(CLEAR_PRINTER_BUFFER, options_.timeouts.write_stall_ms);
            socket->close(options_.timeouts.write_stall_ms);
        } catch (const PrinterSocketError& error) {
            cleared = " Nie udało się wyczyścić pamięci drukarki (" + std::string(error.what()) +
                      "): etykiety, które już przyjęła, wydrukuje.";
        }
        report_.message = "Wydruk na drukarce " + where_ + " anulowany po " + std::to_string(report_.sent) + " z " +
                          std::to_string(report_.total) + " etykiet." + cleared +
                          pallet_lines(labels_, report_.sent, false, "Wysłane przed anulowaniem", "Niewysłane");
        return report_;
    }

    ZebraJobReport to_file()
    {
        try {
            ZplSpoolFile file(address_.file_path);
            for (std::size_t index = 0; index < labels_.size(); ++index) {
                if (cancel_asked())
                    return cancelled(nullptr);
                progress(static_cast<int>(index));
                std::string failure;
                const std::optional<std::string> format = format_of(index, failure);
                if (!format)
                    return failed(failure + "." +
                                  pallet_lines(labels_, report_.sent, false, "Zapisane w pliku", "Niezapisane"));
                try {
                    file.append(*format);
                } catch (const UserError& error) {
                    report_.next_uncertain = true;
                    return failed(std::string(error.what()) +
                                  pallet_lines(labels_, report_.sent, true, "Zapisane w pliku", "Niezapisane"));
                }
                ++report_.sent;
            }
            file.close();
        } catch (const UserError& error) {
            return failed(std::string(error.what()) +
                          (report_.sent == 0 ? " Nic nie zostało zapisane."
                                             : pallet_lines(labels_, report_.sent, false, "Zapisane w pliku",
                                                            "Niezapisane")));
        }
        if (cancel_asked())
            return cancelled(nullptr);
        progress(report_.total);
        report_.end = ZebraJobReport::End::completed;
        report_.message = "Zapisano w pliku " + where_ + " wszystkie etykiety: " +
                          pallets_text(labels_, 0, labels_.size()) + ".";
        return report_;
    }

    const std::vector<GeneratedLabel>& labels_;
    const ZplFormatMaker& make_format_;
    const PrinterAddress& address_;
    const ZebraJobOptions& options_;
    const std::string where_;
    ZebraJobReport report_;
    // What a pallet counted in report_.sent is: the file's and the unasked printer's are not confirmed.
    PalletOutcome sent_as_ = PalletOutcome::sent_unconfirmed;
};

}  // namespace

std::string printer_address_text(const PrinterAddress& address)
{
    switch (address.kind) {
    case PrinterAddress::Kind::none:
        return {};
    case PrinterAddress::Kind::file:
        return display_path(address.file_path).toStdString();
    case PrinterAddress::Kind::queue:
        return address.queue.toStdString();
    case PrinterAddress::Kind::network:
        break;
    }
    // Built as a QString: g++ 12 at -O3 warns falsely inside "literal" + std::string.
    const QString host = address.host.contains(':') ? "[" + address.host + "]" : address.host;
    return (host + ":" + QString::number(address.port)).toStdString();
}

std::string pallets_text(const std::vector<GeneratedLabel>& labels, std::size_t first, std::size_t last)
{
    return (last - first == 1 ? "paleta " : "palety ") + pallet_ranges(labels, first, last);
}

std::string pallet_ranges(const std::vector<GeneratedLabel>& labels, std::size_t first, std::size_t last)
{
    std::string text;
    std::size_t index = first;
    while (index < last) {
        std::size_t end = index + 1;
        while (end < last && labels[end].pallet_no == labels[end - 1].pallet_no + 1)
            ++end;
        if (!text.empty())
            text += ", ";
        text += std::to_string(labels[index].pallet_no);
        if (end - index > 1)
            text += "–" + std::to_string(labels[end - 1].pallet_no);
        index = end;
    }
    return text;
}

ZebraJobReport run_zebra_job(const std::vector<GeneratedLabel>& labels, const ZplFormatMaker& make_format,
                             const PrinterAddress& address, const ZebraJobOptions& options)
{
    if (address.kind == PrinterAddress::Kind::none) {
        ZebraJobReport report;
        report.total = static_cast<int>(labels.size());
        report.message = "Nie podano adresu drukarki. Nic nie zostało wysłane.";
        return report;
    }
    if (address.kind == PrinterAddress::Kind::queue)
        return run_queue_job(labels, make_format, address.queue, options);
    return JobRun(labels, make_format, address, options).run();
}

PrinterCheck check_printer(const PrinterAddress& address, const ZebraTimeouts& timeouts, bool status_check)
{
    PrinterCheck check;
    if (address.kind == PrinterAddress::Kind::none) {
        check.words = "brak adresu drukarki";
        return check;
    }
    if (address.kind == PrinterAddress::Kind::file) {
        check.words = "zapis do pliku, stanu nie da się sprawdzić";
        return check;
    }
    if (address.kind == PrinterAddress::Kind::queue) {
        check.words = print_queue_check_words(address.queue);
        return check;
    }
    RawPrinterSocket socket;
    try {
        socket.connect_to(address.host, static_cast<quint16>(address.port), timeouts.connect_ms);
    } catch (const PrinterSocketError& error) {
        check.words = std::string("brak połączenia: ") + error.what();
        return check;
    }
    if (!status_check) {
        socket.close(timeouts.write_stall_ms);
        check.words = "połączenie działa; o stan nie pytano (sprawdzanie stanu drukarki jest wyłączone)";
        return check;
    }
    try {
        socket.write_all(HOST_STATUS_QUESTION, timeouts.write_stall_ms);
        const QByteArray reply = socket.read_reply(host_status_reply_complete, timeouts.status_reply_ms);
        socket.close(timeouts.write_stall_ms);
        const std::optional<PrinterStatus> status = parse_host_status(reply);
        if (!status) {
            check.words = "odpowiedź nie jest stanem drukarki ZPL: to nie jest drukarka ZPL";
            return check;
        }
        check.answered = true;
        check.status = *status;
        check.words = printer_status_words(*status);
    } catch (const PrinterSocketError&) {
        check.words = answered_otherwise(socket) ? "odpowiedź nie jest stanem drukarki ZPL: to nie jest drukarka ZPL"
                                                : NO_REPLY_WORDS;
    }
    return check;
}

}  // namespace zelvor
