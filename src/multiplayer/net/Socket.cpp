/*
 * Thin wrappers over the POSIX socket calls that close a descriptor once, set its flags, and turn
 * its port and address into plain values for IPv4 and IPv6 alike.
 */
#include "multiplayer/net/Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace multiplayer::net {

void Socket::Reset() {
    if (mFd >= 0) ::close(mFd);
    // Forgetting the number makes a second Reset() harmless; the system may already have given the
    // same number to another file.
    mFd = -1;
}

bool MakeNonBlocking(int fd) {
    int flags = ::fcntl(fd, F_GETFL, 0);
    // F_SETFL replaces the whole set of flags, so the ones read before are kept and O_NONBLOCK is
    // added to them.
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return false;
    return ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

int LocalPort(int fd) {
    // sockaddr_storage has room for either family; the family field then tells which layout to
    // read.
    sockaddr_storage a{};
    socklen_t n = sizeof a;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) != 0) return 0;
    if (a.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&a)->sin_port);
    if (a.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&a)->sin6_port);
    return 0;
}

std::string AddressText(const sockaddr* address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address->sa_family == AF_INET) {
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    } else if (address->sa_family == AF_INET6) {
        const auto* a6 = reinterpret_cast<const sockaddr_in6*>(address);
        // An IPv4 client of the dual-stack socket reads as its plain IPv4 address.
        if (IN6_IS_ADDR_V4MAPPED(&a6->sin6_addr)) {
            ::inet_ntop(AF_INET, &a6->sin6_addr.s6_addr[12], text, sizeof text);
        } else {
            ::inet_ntop(AF_INET6, &a6->sin6_addr, text, sizeof text);
        }
    }
    // An address of any other family leaves the buffer zeroed and comes back as an empty string.
    return text;
}

}  // namespace multiplayer::net
