#include "app/zebra_queue_job.h"

#include "platform/system_print_queue.h"

#include <algorithm>
#include <exception>
#include <optional>

namespace zelvor {

namespace {

std::string state_words(const PrintQueueState& state)
{
    std::string words;
    const auto add = [&words](const std::string& word) { words += (words.empty() ? "" : ", ") + word; };
    if (state.paused)
        add("wstrzymana");
    if (state.offline)
        add("drukarka offline");
    if (!state.accepting)
        add("nie przyjmuje zadań");
    if (state.error)
        add("błąd drukarki");
    if (!state.reasons.empty())
        add("system podaje: " + state.reasons);
    return words;
}

class QueueRun {
public:
    QueueRun(const std::vector<GeneratedLabel>& labels, const ZplFormatMaker& make_format, const QString& queue,
             const ZebraJobOptions& options)
        : labels_(labels), make_format_(make_format), queue_(queue), options_(options),
          where_("„" + queue.toStdString() + "”")
    {
        report_.total = static_cast<int>(labels.size());
        report_.pallets.assign(labels.size(), PalletOutcome::not_sent);
    }

    ZebraJobReport run()
    {
        if (labels_.empty()) {
            report_.end = ZebraJobReport::End::completed;
            report_.message = "Brak etykiet do wysłania.";
            return report_;
        }
        PrintQueueState state;
        try {
            state = system_print_queue_state(queue_);
        } catch (const PrintQueueError& error) {
            return failed("Nie można zapytać o kolejkę wydruku " + where_ + ": " + error.what() +
                          ". Nic nie zostało wysłane.");
        }
        if (!state.found)
            return failed("W systemie nie ma kolejki wydruku " + where_ +
                          " (sprawdź jej nazwę wśród drukarek systemu). Nic nie zostało wysłane.");
        if (state.paused || state.offline || !state.accepting)
            return failed("Kolejka wydruku " + where_ + " nie przyjmie etykiet: " + state_words(state) +
                          ". Nic nie zostało wysłane.");

        std::optional<SystemPrintQueueJob> job;
        try {
            job.emplace(queue_, QString::fromStdString(options_.job_name));
        } catch (const PrintQueueError& error) {
            return failed("Kolejka wydruku " + where_ + " nie przyjęła zadania: " + error.what() +
                          ". Nic nie zostało wysłane.");
        }
        for (std::size_t index = 0; index < labels_.size(); ++index) {
            if (options_.cancelled && options_.cancelled()) {
                const bool nothing = job->cancel();
                return ended(ZebraJobReport::End::cancelled, index, false, nothing,
                             "Wydruk anulowany; zadanie usunięte z kolejki wydruku " + where_ + ".");
            }
            progress(static_cast<int>(index));
            std::string format;
            try {
                format = make_format_(labels_[index]);
            } catch (const std::exception& error) {
                std::string why = error.what();
                while (!why.empty() && why.back() == '.')
                    why.pop_back();
                const bool nothing = job->cancel();
                return ended(ZebraJobReport::End::failed, index, false, nothing,
                             "Nie udało się przygotować etykiety palety " + std::to_string(labels_[index].pallet_no) +
                                 ": " + why + ". Zadanie usunięte z kolejki wydruku " + where_ + ".");
            }
            try {
                job->write(QByteArray(format.data(), static_cast<qsizetype>(format.size())));
            } catch (const PrintQueueError& error) {
                const bool nothing = job->cancel();
                return ended(ZebraJobReport::End::failed, index, true, nothing,
                             "Przekazywanie etykiet do kolejki wydruku " + where_ + " przerwane przy etykiecie " +
                                 std::to_string(index + 1) + " z " + std::to_string(report_.total) + ": " +
                                 error.what() + ". Zadanie usunięte z kolejki.");
            }
        }
        try {
            job->finish();
        } catch (const PrintQueueError& error) {
            return ended(ZebraJobReport::End::failed, labels_.size(), false, false,
                         "Kolejka wydruku " + where_ + " nie przyjęła zadania w całości: " + error.what() + ".");
        }
        progress(report_.total);
        report_.end = ZebraJobReport::End::completed;
        report_.sent = report_.total;
        std::fill(report_.pallets.begin(), report_.pallets.end(), PalletOutcome::sent_unconfirmed);
        report_.message = "Etykiety przekazane do kolejki wydruku " + where_ + " jako jedno zadanie „" +
                          options_.job_name + "”: " + pallets_text(labels_, 0, labels_.size()) +
                          ". Kolejka nie potwierdza wydruku: sprawdź, czy wszystkie się wydrukowały.";
        return report_;
    }

private:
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

    // The job ended with formats [0, written) in the cancelled spooler job and, when
    // `in_writing`, the one after them part-way in: those printed nothing when
    // `nothing_printed`, otherwise the spooler may have passed them on.
    ZebraJobReport ended(ZebraJobReport::End end, std::size_t written, bool in_writing, bool nothing_printed,
                         const std::string& opening)
    {
        report_.end = end;
        std::string lines;
        const std::size_t reached = std::min(labels_.size(), written + (in_writing ? 1 : 0));
        if (nothing_printed || reached == 0) {
            report_.message = opening + " Nic z niego się nie wydrukuje." + "\nNiewysłane: " +
                              pallets_text(labels_, 0, labels_.size()) + ".";
            return report_;
        }
        std::fill_n(report_.pallets.begin(), reached, PalletOutcome::may_have_arrived);
        report_.next_uncertain = true;
        lines += "\nNiepewne (system mógł je już przekazać drukarce; sprawdź, co się wydrukowało): " +
                 pallets_text(labels_, 0, reached) + ".";
        if (reached < labels_.size())
            lines += "\nNiewysłane: " + pallets_text(labels_, reached, labels_.size()) + ".";
        report_.message = opening + " Nic nie zostanie wysłane ponownie samo." + lines;
        return report_;
    }

    const std::vector<GeneratedLabel>& labels_;
    const ZplFormatMaker& make_format_;
    const QString& queue_;
    const ZebraJobOptions& options_;
    const std::string where_;
    ZebraJobReport report_;
};

}  // namespace

ZebraJobReport run_queue_job(const std::vector<GeneratedLabel>& labels, const ZplFormatMaker& make_format,
                             const QString& queue, const ZebraJobOptions& options)
{
    return QueueRun(labels, make_format, queue, options).run();
}

std::string print_queue_check_words(const QString& queue)
{
    PrintQueueState state;
    try {
        state = system_print_queue_state(queue);
    } catch (const PrintQueueError& error) {
        return std::string("nie można zapytać systemu wydruku: ") + error.what();
    }
    if (!state.found)
        return "w systemie nie ma kolejki „" + queue.toStdString() + "”";
    const std::string problems = state_words(state);
    std::string words = "kolejka systemowa " + (problems.empty() ? std::string("gotowa") : problems);
    if (state.jobs_waiting > 0)
        words += ", zadań w kolejce: " + std::to_string(state.jobs_waiting);
    return words;
}

}  // namespace zelvor
