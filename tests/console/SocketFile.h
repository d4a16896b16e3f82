// A socket bound at a path: a file that is there and that no program can
// open, for the tests of what a run says of such a file.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>

namespace orl::test {

// Binds a socket at Path and closes it, leaving the socket file; false when
// Path is too long for a socket's address or the bind fails.
inline bool MakeSocketFile(const std::string& Path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (Path.size() >= sizeof address.sun_path) return false;
    Path.copy(address.sun_path, Path.size());
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (sock < 0) return false;
    const bool bound = ::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(sock);
    return bound;
}

}  // namespace orl::test
