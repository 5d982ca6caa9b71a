/*
 * Cuts a server connection whose answer is late. An AnswerWatch registers its socket and deadline
 * with the process-wide Watchdog, whose thread shuts the socket down when the deadline passes; the
 * destructor withdraws the entry. One mutex guards the entries, and watches on a thread form a
 * stack through innermost and outer_, so they must end in reverse order on the thread that made
 * them.
 */
#include "storage/journal_server_watch.h"

#include "platform/native_socket.h"

#include <QSqlDriver>
#include <QVariant>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

// libpq-fe.h only declares the struct behind PGconn, so Qt must be told to treat the pointer as
// opaque before it can be a metatype.
Q_DECLARE_OPAQUE_POINTER(PGconn*)
Q_DECLARE_METATYPE(PGconn*)

namespace zelvor::journal_server {

namespace {

using Clock = std::chrono::steady_clock;

// One thread for the whole process cuts the connections whose answer is late.
class Watchdog {
public:
    static Watchdog& instance()
    {
        // Never destroyed: its thread may outlive every other static.
        static Watchdog* watchdog = new Watchdog();
        return *watchdog;
    }

    std::uint64_t arm(NativeSocket socket, int timeout_ms, std::atomic<bool>* fired)
    {
        const std::lock_guard guard(mutex_);
        // Tickets start at 1, which leaves 0 to mean "not armed" in AnswerWatch.
        const std::uint64_t ticket = ++next_ticket_;
        watched_[ticket] = {socket, Clock::now() + std::chrono::milliseconds(timeout_ms), fired};
        if (!thread_started_) {
            std::thread([this] { run(); }).detach();
            thread_started_ = true;
        }
        // The new deadline may be earlier than the one the thread is sleeping towards.
        changed_.notify_one();
        return ticket;
    }

    // Needs no notify: extend() only moves a deadline later, so the thread wakes at the old one,
    // finds nothing due and sleeps again. A watch already cut has no entry and stays cut.
    void rearm(std::uint64_t ticket, int timeout_ms)
    {
        const std::lock_guard guard(mutex_);
        const auto found = watched_.find(ticket);
        if (found != watched_.end())
            found->second.deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    }

    // Once this returns, the thread can no longer touch the watch's flag or socket.
    void disarm(std::uint64_t ticket)
    {
        const std::lock_guard guard(mutex_);
        watched_.erase(ticket);
    }

private:
    struct Watched {
        NativeSocket socket;
        Clock::time_point deadline;
        std::atomic<bool>* fired;
    };

    void run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            Clock::time_point next = Clock::time_point::max();
            for (auto it = watched_.begin(); it != watched_.end();) {
                if (it->second.deadline <= Clock::now()) {
                    // Under the lock: a watch that has ended is never cut.
                    it->second.fired->store(true);
                    // The flag is set first, so the blocked call that returns because of the
                    // shutdown already finds fired() true.
                    shut_down_socket(it->second.socket);
                    it = watched_.erase(it);
                } else {
                    next = std::min(next, it->second.deadline);
                    ++it;
                }
            }
            if (next == Clock::time_point::max())
                changed_.wait(lock);
            else
                changed_.wait_until(lock, next);
        }
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::uint64_t, Watched> watched_;
    std::uint64_t next_ticket_ = 0;
    bool thread_started_ = false;
};

thread_local const AnswerWatch* innermost = nullptr;

}  // namespace

PGconn* connection_of(const QSqlDatabase& db)
{
    if (!db.isValid() || db.driverName() != "QPSQL" || db.driver() == nullptr)
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // Qt names the type by libpq's struct behind the typedef.
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    // constData() points at the stored pointer, hence the extra dereference; the type name check
    // above makes the cast valid. The connection still belongs to Qt's driver.
    return *static_cast<PGconn* const*>(handle.constData());
}

AnswerWatch::AnswerWatch(PGconn* connection, int timeout_ms)
    : connection_(connection), timeout_ms_(timeout_ms), outer_(innermost)
{
    // Set even when nothing gets armed, so current() doesn't return an outer watch that has no
    // bearing on this call.
    innermost = this;
    if (connection_ == nullptr || PQstatus(connection_) != CONNECTION_OK || PQsocket(connection_) < 0)
        return;
    ticket_ = Watchdog::instance().arm(PQsocket(connection_), timeout_ms, &fired_);
}

AnswerWatch::AnswerWatch(const QSqlDatabase& db, int timeout_ms) : AnswerWatch(connection_of(db), timeout_ms) {}

AnswerWatch::~AnswerWatch()
{
    if (ticket_ != 0)
        Watchdog::instance().disarm(ticket_);
    innermost = outer_;
}

void AnswerWatch::extend() const
{
    if (ticket_ != 0)
        Watchdog::instance().rearm(ticket_, timeout_ms_);
}

const AnswerWatch* AnswerWatch::current()
{
    return innermost;
}

}  // namespace zelvor::journal_server
