#pragma once
// Waiting on and ending a native socket that another library owns (libpq's
// connection to a database server), the same way on Windows and elsewhere.

#include <cstdint>

namespace zelvor {

// A socket descriptor (a SOCKET on Windows, a file descriptor elsewhere).
using NativeSocket = std::intptr_t;

enum class SocketWait { ready, timed_out, failed };

// Waits until the socket can be read (or written, `for_writing`) or `timeout_ms` passed.
SocketWait wait_for_socket(NativeSocket socket, bool for_writing, int timeout_ms);

// Ends both directions of the socket at once, from any thread: a call blocked
// on it in another thread returns (its library then sees the connection closed).
void shut_down_socket(NativeSocket socket);

}  // namespace zelvor
