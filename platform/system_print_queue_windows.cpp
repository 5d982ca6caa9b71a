// The Windows spooler: the RAW datatype passes the bytes to the port unchanged.
// A spooler may start sending a job to the printer while it is still being
// spooled, so a cancelled job may have printed in part.
#ifdef _WIN32

#include "platform/system_print_queue.h"

#include "platform/system_errors.h"

#include <windows.h>
#include <winspool.h>

#include <vector>

namespace zelvor {

namespace {

std::wstring wide(const QString& text)
{
    return text.toStdWString();
}

std::string last_error_words()
{
    const DWORD code = GetLastError();
    return " (" + windows_error_text(code) + ")";
}

}  // namespace

PrintQueueState system_print_queue_state(const QString& name)
{
    PrintQueueState state;
    std::wstring printer = wide(name);
    HANDLE handle = nullptr;
    if (!OpenPrinterW(printer.data(), &handle, nullptr)) {
        const DWORD code = GetLastError();
        if (code == ERROR_INVALID_PRINTER_NAME)
            return state;
        throw PrintQueueError("nie można zapytać bufora wydruku o drukarkę (" + windows_error_text(code) + ")");
    }
    state.found = true;
    DWORD needed = 0;
    GetPrinterW(handle, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed > 0 ? needed : 1);
    if (needed == 0 || !GetPrinterW(handle, 2, buffer.data(), needed, &needed)) {
        const std::string words = last_error_words();
        ClosePrinter(handle);
        throw PrintQueueError("bufor wydruku nie podał stanu drukarki" + words);
    }
    ClosePrinter(handle);
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    const DWORD status = info->Status;
    state.paused = (status & PRINTER_STATUS_PAUSED) != 0;
    state.offline = (status & PRINTER_STATUS_OFFLINE) != 0 || (info->Attributes & PRINTER_ATTRIBUTE_WORK_OFFLINE) != 0;
    state.error = (status & (PRINTER_STATUS_ERROR | PRINTER_STATUS_PAPER_JAM | PRINTER_STATUS_PAPER_OUT |
                             PRINTER_STATUS_PAPER_PROBLEM | PRINTER_STATUS_OUTPUT_BIN_FULL | PRINTER_STATUS_NO_TONER |
                             PRINTER_STATUS_DOOR_OPEN | PRINTER_STATUS_USER_INTERVENTION)) != 0;
    state.accepting = (status & PRINTER_STATUS_PENDING_DELETION) == 0;
    state.jobs_waiting = static_cast<int>(info->cJobs);
    struct Flag {
        DWORD bit;
        const char* words;
    };
    static constexpr Flag FLAGS[] = {
        {PRINTER_STATUS_PAPER_OUT, "brak papieru"},        {PRINTER_STATUS_PAPER_JAM, "zacięty papier"},
        {PRINTER_STATUS_PAPER_PROBLEM, "problem z papierem"}, {PRINTER_STATUS_DOOR_OPEN, "otwarta pokrywa"},
        {PRINTER_STATUS_USER_INTERVENTION, "drukarka czeka na obsługę"},
        {PRINTER_STATUS_ERROR, "błąd drukarki"},
    };
    for (const Flag& flag : FLAGS)
        if ((status & flag.bit) != 0)
            state.reasons += (state.reasons.empty() ? "" : ", ") + std::string(flag.words);
    return state;
}

struct SystemPrintQueueJob::Impl {
    HANDLE handle = nullptr;
    bool page_open = false;
    bool document_open = false;
};

SystemPrintQueueJob::SystemPrintQueueJob(const QString& queue, const QString& job_name) : impl_(std::make_unique<Impl>())
{
    std::wstring printer = wide(queue);
    if (!OpenPrinterW(printer.data(), &impl_->handle, nullptr)) {
        impl_->handle = nullptr;
        throw PrintQueueError("nie można otworzyć drukarki" + last_error_words());
    }
    std::wstring document = wide(job_name);
    std::wstring datatype = L"RAW";
    DOC_INFO_1W info{};
    info.pDocName = document.data();
    info.pOutputFile = nullptr;
    info.pDatatype = datatype.data();
    if (StartDocPrinterW(impl_->handle, 1, reinterpret_cast<LPBYTE>(&info)) == 0) {
        const std::string words = last_error_words();
        ClosePrinter(impl_->handle);
        impl_->handle = nullptr;
        throw PrintQueueError("bufor wydruku nie przyjął zadania" + words);
    }
    impl_->document_open = true;
    if (!StartPagePrinter(impl_->handle)) {
        const std::string words = last_error_words();
        cancel();
        throw PrintQueueError("bufor wydruku nie przyjął zadania" + words);
    }
    impl_->page_open = true;
}

SystemPrintQueueJob::~SystemPrintQueueJob()
{
    if (impl_->handle != nullptr)
        cancel();
}

void SystemPrintQueueJob::write(const QByteArray& bytes)
{
    if (!impl_->page_open)
        throw PrintQueueError("zadanie w kolejce jest już zamknięte");
    qsizetype done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(std::min<qsizetype>(bytes.size() - done, 1 << 20));
        if (!WritePrinter(impl_->handle, const_cast<char*>(bytes.constData() + done), chunk, &written) || written == 0)
            throw PrintQueueError("przekazywanie danych do bufora wydruku zostało przerwane" + last_error_words());
        done += written;
    }
}

void SystemPrintQueueJob::finish()
{
    if (!impl_->page_open)
        throw PrintQueueError("zadanie w kolejce jest już zamknięte");
    impl_->page_open = false;
    const bool page_ended = EndPagePrinter(impl_->handle) != 0;
    const bool ended = page_ended && EndDocPrinter(impl_->handle) != 0;
    if (!ended) {
        const std::string words = last_error_words();
        cancel();
        throw PrintQueueError("bufor wydruku nie przyjął zadania w całości" + words);
    }
    impl_->document_open = false;
    ClosePrinter(impl_->handle);
    impl_->handle = nullptr;
}

bool SystemPrintQueueJob::cancel()
{
    if (impl_->handle != nullptr) {
        if (impl_->document_open)
            AbortPrinter(impl_->handle);
        ClosePrinter(impl_->handle);
        impl_->handle = nullptr;
    }
    impl_->page_open = false;
    impl_->document_open = false;
    // The spooler may have sent part of it to the printer already.
    return false;
}

}  // namespace zelvor

#endif
