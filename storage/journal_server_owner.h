#pragma once
// Live or dead on a server: while one of its jobs runs, a station's process
// holds a session-level advisory lock of the server on a connection of its own,
// and its jobs record the lock's name ("pg-" and the key in hex). Another
// station that can take that lock knows the process is gone: its connection,
// and with it the lock, ended when the process did. A lock that can't be
// probed (the server not answering) counts as held.

#include <QString>

#include <memory>
#include <string>

namespace zelvor::journal_server {

class OwnerSession;

struct OwnerSessionEnd {
    void operator()(OwnerSession* session) const;
};
using OwnerSessionHandle = std::unique_ptr<OwnerSession, OwnerSessionEnd>;

// A new lock on the server of `uri`; JournalError naming the server when it can't be had.
OwnerSessionHandle take_owner_session(const QString& uri);
// The name the jobs record.
const QString& owner_session_name(const OwnerSession& session);
// The session's connection still holds its lock (the server has not restarted since).
bool owner_session_alive(OwnerSession& session);

// True when the process that holds (held) the lock `name` is gone. A name that
// no server session makes (a job copied from a station's own file) is gone too.
bool server_owner_gone(const QString& uri, const QString& name);

}  // namespace zelvor::journal_server
