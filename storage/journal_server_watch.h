#pragma once
// A server that stops answering (its network gone, a proxy that stalls) would
// leave a statement waiting for ever: libpq waits on its socket without a
// limit, and the server's own statement timeout can't reach the station. So
// every statement on a server connection is watched, and when no answer has
// come within the limit the connection's socket is shut down: the blocked call
// returns with the connection lost, and the watch says why.

#include <QSqlDatabase>

#include <libpq-fe.h>

#include <atomic>
#include <cstdint>

namespace zelvor::journal_server {

// libpq's connection under a QPSQL connection, or nullptr (another driver, closed).
PGconn* connection_of(const QSqlDatabase& db);

class AnswerWatch {
public:
    // Watches `connection` (nothing when nullptr) for `timeout_ms`.
    AnswerWatch(PGconn* connection, int timeout_ms);
    // Watches a QPSQL connection; nothing for another driver.
    AnswerWatch(const QSqlDatabase& db, int timeout_ms);
    ~AnswerWatch();
    AnswerWatch(const AnswerWatch&) = delete;
    AnswerWatch& operator=(const AnswerWatch&) = delete;

    // Starts the limit again from now (a call whose statement has just begun).
    void extend() const;
    // The limit passed and the connection was cut.
    bool fired() const { return fired_.load(); }
    int timeout_ms() const { return timeout_ms_; }
    PGconn* connection() const { return connection_; }

    // The innermost watch of the calling thread, or nullptr.
    static const AnswerWatch* current();

private:
    PGconn* connection_ = nullptr;
    int timeout_ms_ = 0;
    std::uint64_t ticket_ = 0;
    std::atomic<bool> fired_{false};
    const AnswerWatch* outer_ = nullptr;
};

}  // namespace zelvor::journal_server
