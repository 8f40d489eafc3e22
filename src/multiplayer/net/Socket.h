#pragma once

#include <string>
#include <utility>

struct sockaddr;

namespace multiplayer::net {

// One file descriptor of a socket, closed when the holder goes. Moved, never copied.
class Socket {
public:
    Socket() = default;
    explicit Socket(int fd) : mFd(fd) {}
    Socket(Socket&& o) noexcept : mFd(std::exchange(o.mFd, -1)) {}
    Socket& operator=(Socket&& o) noexcept {
        if (this != &o) {
            Reset();
            mFd = std::exchange(o.mFd, -1);
        }
        return *this;
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket() { Reset(); }

    int Fd() const { return mFd; }
    bool Valid() const { return mFd >= 0; }
    void Reset();

private:
    int mFd = -1;
};

// Switches a descriptor to non-blocking and close-on-exec; false when the system refuses.
bool MakeNonBlocking(int fd);
// The port a bound socket listens on, 0 when unknown.
int LocalPort(int fd);
// "1.2.3.4" or "::1" of an address, without the port.
std::string AddressText(const sockaddr* address);

}  // namespace multiplayer::net
