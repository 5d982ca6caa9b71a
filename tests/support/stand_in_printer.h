#pragma once
// A stand-in label printer on loopback (127.0.0.1, a free port): it records
// every byte, answers ~HS with the state it is given, and can refuse the
// connection, drop it or stop reading after some bytes or formats, or stay
// silent, as a real printer does without paper or with its head open. It
// runs on a thread of its own, so that a job on any thread can talk to it.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelvor::test {

// Every flag of the three ~HS strings.
struct StandInState {
    bool paper_out = false;
    bool paused = false;
    bool buffer_full = false;
    bool diagnostic_mode = false;
    bool partial_format = false;
    bool corrupt_ram = false;
    bool under_temperature = false;
    bool over_temperature = false;
    bool head_open = false;
    bool ribbon_out = false;
    bool thermal_transfer = false;
    bool label_waiting = false;
    // No answer to ~HS at all.
    bool silent = false;
};

struct StandInBehaviour {
    StandInState state;
    // Nothing listens on the port: the connection is refused.
    bool refuse = false;
    // The connection is cut right after this many bytes (of one connection) or whole formats.
    std::optional<qint64> drop_after_bytes;
    std::optional<int> drop_after_formats;
    // Reading stops (the connection stays open) after this many bytes or whole formats.
    std::optional<qint64> stall_after_bytes;
    std::optional<int> stall_after_formats;
    // After this many whole formats the state changes (paper runs out mid-job, say).
    std::optional<int> state_changes_after_formats;
    StandInState later_state;
    // ~HS is answered with these bytes instead of a host status.
    std::optional<QByteArray> odd_reply;
    // ... only once this many whole formats arrived (the receipts, not the question before the job).
    std::optional<int> odd_reply_after_formats;
    // ... and the connection closed after them, as a web server closes it after its answer to a bad request.
    bool close_after_odd_reply = false;
};

// The three strings a printer sends for ~HS in the given state.
QByteArray host_status_reply(const StandInState& state);

// True once `condition` holds, polled until `timeout_ms` passed: the printer
// reads on its own thread, so what a job sent last may arrive a moment later.
bool eventually(const std::function<bool()>& condition, int timeout_ms = 10000);

class StandInPrinter {
public:
    explicit StandInPrinter(StandInBehaviour behaviour = {});
    ~StandInPrinter();
    StandInPrinter(const StandInPrinter&) = delete;
    StandInPrinter& operator=(const StandInPrinter&) = delete;

    quint16 port() const;
    // "127.0.0.1:<port>", as the printer settings take it.
    std::string address() const;

    // Everything received, the connections one after the other.
    QByteArray received() const;
    // The whole ^XA ... ^XZ formats received, in order.
    std::vector<std::string> formats() const;
    int status_questions() const;
    int connections() const;
    // How many times ~JA (clear the buffer) arrived.
    int buffer_clears() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace zelvor::test
