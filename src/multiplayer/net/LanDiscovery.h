#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "multiplayer/net/Socket.h"

namespace multiplayer {

// Finds hosts on the local network: a UDP query to the broadcast address on the discovery port,
// answered by every host with its TCP port and name. Answers are checked word by word and the list
// is bounded, so a noisy network cannot grow it.
class LanDiscovery {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr size_t MAX_HOSTS = 8;
    static constexpr size_t MAX_NAME = 40;
    static constexpr double QUERY_SECONDS = 2.0;
    // A host that has not answered for this long is gone from the list.
    static constexpr double FORGET_SECONDS = 7.0;

    struct Found {
        std::string address;  // where the answer came from
        int port = 0;         // the host's TCP port
        std::string name;
        Clock::time_point seen;
        // "address:port", with brackets around an IPv6 address, as the join field takes it.
        std::string Target() const;
    };

    static std::string Query();
    static bool IsQuery(const std::string& datagram);
    static std::string Answer(int port, const std::string& name);
    static bool ParseAnswer(const std::string& datagram, int& port, std::string& name);

    // Starts asking `address` (the broadcast address, or one host) on `port`; false if no socket.
    bool Start(const std::string& address, int port);
    void Poll();
    void Stop();
    bool Running() const { return mSocket.Valid(); }
    const std::vector<Found>& Hosts() const { return mHosts; }

private:
    net::Socket mSocket;
    std::vector<unsigned char> mTarget;
    Clock::time_point mLastQuery{};
    std::vector<Found> mHosts;
};

}  // namespace multiplayer
