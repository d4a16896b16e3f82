/*
 * Loops over send and recv, since one call on a stream may move only part of a message.
 */
#include "foundation/SocketIo.h"

#include <sys/socket.h>
#include <sys/types.h>

#include <cerrno>

namespace orl {

bool SendAll(int Fd, std::string_view Bytes) {
    while (!Bytes.empty()) {
        const ssize_t N = ::send(Fd, Bytes.data(), Bytes.size(), MSG_NOSIGNAL);
        if (N < 0 && errno == EINTR) continue;
        if (N <= 0) return false;
        Bytes.remove_prefix(static_cast<std::size_t>(N));
    }
    return true;
}

bool ReceiveAll(int Fd, void* Data, std::size_t Size) {
    auto* At = static_cast<char*>(Data);
    while (Size > 0) {
        const ssize_t N = ::recv(Fd, At, Size, 0);
        if (N < 0 && errno == EINTR) continue;
        // Zero means the other end closed, even between messages; after false, Data may hold a
        // partly filled message.
        if (N <= 0) return false;
        At += N;
        Size -= static_cast<std::size_t>(N);
    }
    return true;
}

}  // namespace orl
