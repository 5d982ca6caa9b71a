// CUPS: the raw format (application/vnd.cups-raw) passes the bytes to the
// queue's device unfiltered. The daemon prints a job only once its document is
// complete, so a job cancelled before that prints nothing.
#ifndef _WIN32

#include "platform/system_print_queue.h"

#include <cups/cups.h>

#include <cstring>

namespace zelvor {

namespace {

std::string cups_words()
{
    const char* text = cupsLastErrorString();
    return text != nullptr && *text != '\0' ? std::string(" (CUPS: ") + text + ")" : std::string();
}

bool has_reason(const std::string& reasons, const char* reason)
{
    std::size_t at = 0;
    const std::size_t length = std::strlen(reason);
    while ((at = reasons.find(reason, at)) != std::string::npos) {
        const bool starts = at == 0 || reasons[at - 1] == ',';
        const char after = at + length < reasons.size() ? reasons[at + length] : ',';
        // "offline-report", "paused", also with -warning or -error after it
        if (starts && (after == ',' || after == '-'))
            return true;
        at += length;
    }
    return false;
}

http_t* connect_to_server()
{
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    if (http == nullptr)
        throw PrintQueueError("nie można połączyć się z systemem wydruku (CUPS, serwer „" + std::string(cupsServer()) +
                              "”)");
    return http;
}

}  // namespace

PrintQueueState system_print_queue_state(const QString& name)
{
    http_t* http = connect_to_server();
    const QByteArray queue = name.toUtf8();
    PrintQueueState state;
    cups_dest_t* dest = cupsGetNamedDest(http, queue.constData(), nullptr);
    if (dest == nullptr) {
        const ipp_status_t status = cupsLastError();
        httpClose(http);
        if (status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_INTERNAL)
            throw PrintQueueError("system wydruku nie odpowiada" + cups_words());
        return state;  // no such queue
    }
    state.found = true;
    const auto option = [dest](const char* key) {
        const char* value = cupsGetOption(key, dest->num_options, dest->options);
        return std::string(value != nullptr ? value : "");
    };
    const std::string reasons = option("printer-state-reasons");
    state.paused = option("printer-state") == "5" || has_reason(reasons, "paused");
    state.offline = has_reason(reasons, "offline") || has_reason(reasons, "offline-report");
    state.accepting = option("printer-is-accepting-jobs") != "false";
    state.error = reasons.find("-error") != std::string::npos;
    if (!reasons.empty() && reasons != "none")
        state.reasons = reasons;
    cupsFreeDests(1, dest);
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(http, &jobs, queue.constData(), 0, CUPS_WHICHJOBS_ACTIVE);
    if (count > 0)
        state.jobs_waiting = count;
    cupsFreeJobs(count, jobs);
    httpClose(http);
    return state;
}

struct SystemPrintQueueJob::Impl {
    QByteArray queue;
    http_t* http = nullptr;
    int job_id = 0;
    bool open = false;  // the document is being sent
};

SystemPrintQueueJob::SystemPrintQueueJob(const QString& queue, const QString& job_name) : impl_(std::make_unique<Impl>())
{
    impl_->queue = queue.toUtf8();
    impl_->http = connect_to_server();
    const QByteArray title = job_name.toUtf8();
    impl_->job_id = cupsCreateJob(impl_->http, impl_->queue.constData(), title.constData(), 0, nullptr);
    if (impl_->job_id == 0) {
        const std::string words = cups_words();
        httpClose(impl_->http);
        impl_->http = nullptr;
        throw PrintQueueError("kolejka nie przyjęła zadania" + words);
    }
    if (cupsStartDocument(impl_->http, impl_->queue.constData(), impl_->job_id, title.constData(), CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
        const std::string words = cups_words();
        cancel();
        throw PrintQueueError("kolejka nie przyjęła danych zadania" + words);
    }
    impl_->open = true;
}

SystemPrintQueueJob::~SystemPrintQueueJob()
{
    if (impl_->http != nullptr)
        cancel();
}

void SystemPrintQueueJob::write(const QByteArray& bytes)
{
    if (!impl_->open)
        throw PrintQueueError("zadanie w kolejce jest już zamknięte");
    if (cupsWriteRequestData(impl_->http, bytes.constData(), static_cast<size_t>(bytes.size())) !=
        HTTP_STATUS_CONTINUE)
        throw PrintQueueError("przekazywanie danych do kolejki zostało przerwane" + cups_words());
}

void SystemPrintQueueJob::finish()
{
    if (!impl_->open)
        throw PrintQueueError("zadanie w kolejce jest już zamknięte");
    impl_->open = false;
    const ipp_status_t status = cupsFinishDocument(impl_->http, impl_->queue.constData());
    if (status > IPP_STATUS_OK_CONFLICTING) {
        const std::string words = cups_words();
        cancel();
        throw PrintQueueError("kolejka nie przyjęła zadania w całości" + words);
    }
    httpClose(impl_->http);
    impl_->http = nullptr;
}

bool SystemPrintQueueJob::cancel()
{
    // The unfinished document's request ends with its connection; the job then goes on a fresh one.
    if (impl_->http != nullptr) {
        httpClose(impl_->http);
        impl_->http = nullptr;
    }
    impl_->open = false;
    if (impl_->job_id != 0) {
        if (http_t* http =
                httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr)) {
            cupsCancelJob2(http, impl_->queue.constData(), impl_->job_id, 1);
            httpClose(http);
        }
        impl_->job_id = 0;
    }
    // Its document never completed: the daemon prints none of it, cancelled or not.
    return true;
}

}  // namespace zelvor

#endif
