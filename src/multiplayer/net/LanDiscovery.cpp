/*
 * Both halves of the search for games on the local network: the texts of query and answer, which
 * the host side also uses, and the searching side's socket and host list. After Start, Poll has to
 * be called regularly: it repeats the query, reads the answers that have arrived and drops hosts
 * that have gone quiet. Nothing here blocks, and Stop ends the search and empties the list.
 */
#include "multiplayer/net/LanDiscovery.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>

#include "multiplayer/MessageXml.h"

namespace multiplayer {

namespace {
// Compared as a whole by IsQuery, so a host ignores a datagram with even one extra byte.
constexpr char QUERY[] = "dotjump?1";
// The closing blank is part of the prefix, so the port starts right after it: port 41952 and name
// Ann give "dotjump!1 41952 Ann".
constexpr char ANSWER[] = "dotjump!1 ";
}  // namespace

// Only IPv6 addresses hold a colon. Without brackets, ParseAddress in LanTransport would take
// fe80::1:41952 as one bare address and lose the port; "[fe80::1]:41952" splits correctly.
std::string LanDiscovery::Found::Target() const {
    bool v6 = address.find(':') != std::string::npos;
    return (v6 ? "[" + address + "]" : address) + ":" + std::to_string(port);
}

std::string LanDiscovery::Query() { return QUERY; }

bool LanDiscovery::IsQuery(const std::string& datagram) { return datagram == QUERY; }

std::string LanDiscovery::Answer(int port, const std::string& name) {
    // Control bytes are left out because ParseAnswer refuses an answer that has one in its name.
    // The loop variable is unsigned so that bytes from 0x80 up, as in UTF-8 names, pass the test.
    std::string clean;
    for (unsigned char ch : name)
        if (ch >= 0x20 && ch != 0x7F && clean.size() < MAX_NAME) clean += static_cast<char>(ch);
    return ANSWER + std::to_string(port) + " " + clean;
}

// Use port and name only when this returns true; a refused answer may already have changed them.
bool LanDiscovery::ParseAnswer(const std::string& datagram, int& port, std::string& name) {
    const std::string head = ANSWER;
    if (datagram.size() > head.size() + 6 + MAX_NAME + 4 || datagram.compare(0, head.size(), head) != 0) return false;
    std::string rest = datagram.substr(head.size());
    // Without a second blank the whole rest is the port and the name is empty, which is accepted.
    size_t blank = rest.find(' ');
    std::string portText = rest.substr(0, blank);
    // Digits alone are allowed, which rules out signs and spaces, and five of them are enough for
    // 65535.
    if (portText.empty() || portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos) return false;
    if (!ParseInt(portText, port) || port < 1 || port > 65535) return false;
    name = blank == std::string::npos ? "" : rest.substr(blank + 1);
    if (name.size() > MAX_NAME * 4) return false;
    for (unsigned char ch : name)
        if (ch < 0x20 || ch == 0x7F) return false;
    return true;
}

// Any earlier search ends first, even when this call then fails. The address must be a numeric
// IPv4 address, since inet_pton does not look up names.
bool LanDiscovery::Start(const std::string& address, int port) {
    Stop();
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (port < 1 || port > 65535 || ::inet_pton(AF_INET, address.c_str(), &a.sin_addr) != 1) return false;
    net::Socket s(::socket(AF_INET, SOCK_DGRAM, 0));
    if (!s.Valid() || !net::MakeNonBlocking(s.Fd())) return false;
    int one = 1;
    ::setsockopt(s.Fd(), SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&a);
    mTarget.assign(bytes, bytes + sizeof a);
    mSocket = std::move(s);
    // The zero time marks that nothing has been asked yet, so the first Poll sends a query at
    // once.
    mLastQuery = {};
    return true;
}

void LanDiscovery::Stop() {
    mSocket.Reset();
    mHosts.clear();
}

void LanDiscovery::Poll() {
    if (!mSocket.Valid()) return;
    auto now = Clock::now();
    // With a query every 2 seconds and a limit of 7, a host stays listed through three unanswered
    // queries in a row.
    if (mLastQuery == Clock::time_point{} || std::chrono::duration<double>(now - mLastQuery).count() >= QUERY_SECONDS) {
        mLastQuery = now;
        std::string q = Query();
        ::sendto(mSocket.Fd(), q.data(), q.size(), 0, reinterpret_cast<const sockaddr*>(mTarget.data()),
                 static_cast<socklen_t>(mTarget.size()));
    }
    // Bounds the work of one call; datagrams beyond 32 wait in the socket for the next Poll.
    for (int i = 0; i < 32; ++i) {
        char buffer[512];
        sockaddr_storage from{};
        socklen_t n = sizeof from;
        ssize_t got = ::recvfrom(mSocket.Fd(), buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &n);
        if (got < 0) break;
        int port = 0;
        std::string name;
        if (!ParseAnswer(std::string(buffer, static_cast<size_t>(got)), port, name)) continue;
        std::string address = net::AddressText(reinterpret_cast<sockaddr*>(&from));
        // Address and port together identify a host, so two games on one machine are listed
        // separately and a changed name updates its entry. When the list is full, a new host waits
        // until an old one is forgotten.
        auto it = std::find_if(mHosts.begin(), mHosts.end(), [&](const Found& f) { return f.address == address && f.port == port; });
        if (it != mHosts.end()) {
            it->name = name;
            it->seen = now;
        } else if (mHosts.size() < MAX_HOSTS) {
            mHosts.push_back({address, port, name, now});
        }
    }
    std::erase_if(mHosts, [&](const Found& f) { return std::chrono::duration<double>(now - f.seen).count() > FORGET_SECONDS; });
}

}  // namespace multiplayer
