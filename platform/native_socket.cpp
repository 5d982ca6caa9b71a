#include "platform/native_socket.h"

#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#include <sys/socket.h>
#endif

#include <cerrno>

namespace zelvor {

SocketWait wait_for_socket(NativeSocket socket, bool for_writing, int timeout_ms)
{
#ifdef _WIN32
    fd_set wanted;
    fd_set failed;
    FD_ZERO(&wanted);
    FD_ZERO(&failed);
    FD_SET(static_cast<SOCKET>(socket), &wanted);
    FD_SET(static_cast<SOCKET>(socket), &failed);  // a failed connection attempt shows here
    timeval limit{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
    const int result = for_writing ? select(0, nullptr, &wanted, &failed, &limit)
                                   : select(0, &wanted, nullptr, &failed, &limit);
    if (result == SOCKET_ERROR)
        return SocketWait::failed;
    return result == 0 ? SocketWait::timed_out : SocketWait::ready;
#else
    pollfd entry{static_cast<int>(socket), static_cast<short>(for_writing ? POLLOUT : POLLIN), 0};
    int result = 0;
    do {
        result = poll(&entry, 1, timeout_ms);
    } while (result < 0 && errno == EINTR);
    if (result < 0)
        return SocketWait::failed;
    return result == 0 ? SocketWait::timed_out : SocketWait::ready;
#endif
}

void shut_down_socket(NativeSocket socket)
{
#ifdef _WIN32
    shutdown(static_cast<SOCKET>(socket), SD_BOTH);
#else
    shutdown(static_cast<int>(socket), SHUT_RDWR);
#endif
}

}  // namespace zelvor
