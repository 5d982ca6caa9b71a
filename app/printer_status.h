#pragma once
// The printer's answer to ~HS (host status): three strings, each framed by STX
// and ETX. What stops a job is read from them: paper out, pause, head open.

#include <QByteArray>

#include <optional>
#include <string>

namespace zelvor {

inline constexpr const char* HOST_STATUS_QUESTION = "~HS";

struct PrinterStatus {
    bool paper_out = false;
    bool paused = false;
    bool head_open = false;

    bool ready() const { return !paper_out && !paused && !head_open; }
};

// True once `bytes` hold three whole STX ... ETX strings.
bool host_status_reply_complete(const QByteArray& bytes);
// The flags of a whole reply; nothing when the bytes are no host status.
std::optional<PrinterStatus> parse_host_status(const QByteArray& reply);

// How the window names a state: "gotowa", or what stops it ("brak papieru, pauza").
std::string printer_status_words(const PrinterStatus& status);
inline constexpr const char* NO_REPLY_WORDS = "brak odpowiedzi";

}  // namespace zelvor
