#pragma once
// The printer's answer to ~HS (host status): three strings, each framed by STX
// and ETX, every flag of them read. Faults stop a job before it and after any
// of its formats; a printer busy with another sender's data only keeps a job
// from starting.

#include <QByteArray>

#include <optional>
#include <string>
#include <vector>

namespace zelvor {

inline constexpr const char* HOST_STATUS_QUESTION = "~HS";

struct PrinterStatus {
    // String 1: aaa,b,c,dddd,eee,f,g,h,iii,j,k,l
    bool paper_out = false;          // b
    bool paused = false;             // c
    int label_length_dots = 0;       // dddd
    int formats_in_buffer = 0;       // eee
    bool buffer_full = false;        // f: the receive buffer takes nothing more
    bool diagnostic_mode = false;    // g: communications diagnostics, which prints the data instead of labels
    bool partial_format = false;     // h: a format begun and not ended
    bool corrupt_ram = false;        // j: the configuration was lost
    bool under_temperature = false;  // k
    bool over_temperature = false;   // l
    // String 2: mmm,n,o,p,q,r,s,t,uuuuuuuu,v,www
    bool head_open = false;          // o
    bool ribbon_out = false;         // p: counts only in thermal transfer, where a ribbon is needed
    bool thermal_transfer = false;   // q
    bool label_waiting = false;      // t: a peeled label not yet taken
    long labels_remaining = 0;       // uuuuuuuu: of the batch being printed
    // String 3: xxxx,y
    bool static_ram = false;         // y

    // What stops a job, before it and after any of its formats, in Polish.
    std::vector<std::string> faults() const;
    // Faults, and another sender's data that a job would mix with: a full
    // buffer, a format begun and not ended.
    std::vector<std::string> not_ready_reasons() const;
    bool ready() const { return not_ready_reasons().empty(); }
};

// True once `bytes` hold three whole STX ... ETX strings.
bool host_status_reply_complete(const QByteArray& bytes);
// Every field of a whole reply; nothing when the bytes are no host status
// (too few fields, a flag other than 0 or 1, a count that is no number).
std::optional<PrinterStatus> parse_host_status(const QByteArray& reply);

// How the window names a state: "gotowa", or what keeps it from printing ("brak papieru, pauza").
std::string printer_status_words(const PrinterStatus& status);
inline constexpr const char* NO_REPLY_WORDS = "brak odpowiedzi";

// The start of bytes that are no host status, as the operator can read it: "HTTP/1.1 400 Bad Request".
std::string reply_excerpt(const QByteArray& bytes);

}  // namespace zelvor
