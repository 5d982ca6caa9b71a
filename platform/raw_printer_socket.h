#pragma once
// The raw printer socket: a TCP connection to a label printer's port (9100),
// used from one thread, every step with a time limit. Waiting runs a small
// event loop of the calling thread rather than QTcpSocket's waitFor* calls,
// which Qt documents as unreliable on Windows; so the same code waits on
// every platform, and a worker thread that calls it needs no loop of its own.

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

class QTcpSocket;

namespace zelvor {

// Why a step on the printer's connection failed; the reason is Polish.
class PrinterSocketError : public std::runtime_error {
public:
    enum class Kind {
        host_not_found,   // the name resolves to no address
        refused,          // nothing listens on the port
        connect_timeout,  // no answer to the connection attempt in time
        dropped,          // the connection ended (closed or reset by the printer, network gone)
        stalled,          // the printer takes no bytes (or sends no reply) in time
        other,
    };
    PrinterSocketError(Kind kind, const std::string& reason) : std::runtime_error(reason), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

class RawPrinterSocket {
public:
    RawPrinterSocket();
    ~RawPrinterSocket();
    RawPrinterSocket(const RawPrinterSocket&) = delete;
    RawPrinterSocket& operator=(const RawPrinterSocket&) = delete;

    // Connects straight to host:port (no proxy); PrinterSocketError when that
    // fails or takes longer than `timeout_ms`.
    void connect_to(const QString& host, quint16 port, int timeout_ms);
    // Hands all bytes to the system; `stalled` when no byte leaves for
    // `stall_timeout_ms`, `dropped` when the connection ends first.
    void write_all(const QByteArray& bytes, int stall_timeout_ms);
    // Reads until `complete` says the bytes read so far are a whole reply;
    // returns them. `stalled` after `timeout_ms` without a whole reply,
    // `dropped` when the connection ends first.
    QByteArray read_reply(const std::function<bool(const QByteArray&)>& complete, int timeout_ms);
    // Bytes arrived after the last whole reply that are no whole reply (yet).
    bool has_unread_bytes() const { return !unread_.isEmpty(); }
    const QByteArray& unread_bytes() const { return unread_; }
    // Lets the system deliver what is still queued, then closes (at most `timeout_ms`).
    void close(int timeout_ms);

private:
    // Runs this thread's events until `done` holds; false after `timeout_ms`.
    bool wait_until(const std::function<bool()>& done, int timeout_ms);
    [[noreturn]] void fail_from_socket(PrinterSocketError::Kind fallback, const std::string& fallback_reason);

    std::unique_ptr<QTcpSocket> socket_;
    QByteArray unread_;  // bytes read that are not yet a whole reply
};

}  // namespace zelvor
