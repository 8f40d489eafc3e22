/*
 * Carries match messages over TCP, as host for several clients or as a client of one host. Host or
 * Join sets the role, then Poll does the socket work without waiting, and TakeEvents hands over
 * what happened. Both sides first send a short greeting, then frames of a four-byte length and a
 * text; a host admits a client only after its hello message. A failing connection is just marked
 * dead while connections are being walked, and Sweep removes it later and reports the loss. Close
 * returns to the idle state but keeps events not yet taken.
 */
#include "multiplayer/net/LanTransport.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "engine/core/World.h"
#include "multiplayer/MessageXml.h"
#include "multiplayer/MultiplayerMessage.h"
#include "multiplayer/net/LanDiscovery.h"
#include "services/Error.h"
#include "services/Prefs.h"
#include "multiplayer/Multiplayer.h"

namespace multiplayer {

namespace {
constexpr char GREETING_WORD[] = "dotjump";  // seven letters, then the version byte
constexpr size_t MAX_REPORTS = 64;
// Work of one frame is bounded however much a peer sends: the rest waits for the next frame.
constexpr size_t MAX_READ_PER_POLL = 1u << 20;
constexpr int MAX_ACCEPTS_PER_POLL = 64;

// The count of 7 leaves out the literal's closing zero, so the version is the eighth byte, where
// TakeGreeting looks for it.
std::string GreetingBytes() {
    std::string g(GREETING_WORD, 7);
    g += static_cast<char>(LanTransport::PROTOCOL_VERSION);
    return g;
}

// The length goes first, highest byte first, and does not count its own four bytes: a 300-byte
// text starts with 00 00 01 2C. The text must not be empty or longer than MAX_MESSAGE_BYTES, or
// the receiver drops the connection.
std::string Frame(const std::string& text) {
    uint32_t n = static_cast<uint32_t>(text.size());
    std::string f;
    f.reserve(4 + text.size());
    for (int shift = 24; shift >= 0; shift -= 8) f += static_cast<char>((n >> shift) & 0xFF);
    f += text;
    return f;
}

// Reverses the length written by Frame. The caller makes sure that four bytes are there. The cast
// to unsigned char matters: a byte from 0x80 up would otherwise turn negative and spoil the higher
// bits.
uint32_t FrameLength(std::string_view in) {
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n = (n << 8) | static_cast<unsigned char>(in[static_cast<size_t>(i)]);
    return n;
}

// Words for a failed connect. The number is passed in because it may come from errno or, for a
// connect that finished later, from SO_ERROR.
std::string ConnectErrorWords(int error) {
    switch (error) {
        case ECONNREFUSED: return "refused: nobody is hosting a game at that address and port";
        case ENETUNREACH:
        case EHOSTUNREACH:
        case EADDRNOTAVAIL: return "not found: that address cannot be reached from this network";
        case ETIMEDOUT: return "timed out: the host did not answer";
        default: return std::string("could not connect: ") + std::strerror(error);
    }
}
}  // namespace

LanTransport::LanTransport(LanOptions options) : mOptions(std::move(options)) {}

LanTransport::~LanTransport() { Close(); }

// Keeps the newest 64 reports. The list is filled even without a current world, when the error
// service is not called.
void LanTransport::Report(const std::string& method, const std::string& text) {
    if (mReports.size() >= MAX_REPORTS) mReports.pop_front();
    mReports.push_back(method + ": " + text);
    // Faults below the match are not the player's doing: recorded, never toasted.
    if (engine::World::Current()) services::Error("LanTransport", method, text, false);
}

// Ends the attempt with one Failed event. Close clears connections and addresses, so callers must
// return afterwards and not touch a Connection they still hold.
void LanTransport::Fail(const std::string& text) {
    mEvents.push_back({NetEvent::Kind::Failed, "", "", text});
    Close();
}

// ---- Hosting ----

void LanTransport::Host() {
    // Ends any earlier match first, so a failed Host leaves the transport idle and not in its old
    // role.
    Close();
    // Port 0 is allowed here: the system then picks a free port, and LocalPort reads it back
    // below.
    int port = mOptions.port;
    if (port < 0 || port > 65535) {
        Fail("the port " + std::to_string(port) + " is not a port number (0 to 65535)");
        return;
    }
    // One socket for both families where the system has IPv6; IPv4 alone where it has not.
    net::Socket s(::socket(AF_INET6, SOCK_STREAM, 0));
    bool v6 = s.Valid();
    if (!v6) s = net::Socket(::socket(AF_INET, SOCK_STREAM, 0));
    if (!s.Valid() || !net::MakeNonBlocking(s.Fd())) {
        Fail(std::string("cannot open a network socket: ") + std::strerror(errno));
        return;
    }
    // SO_REUSEADDR lets a host listen again soon after a match, while old connections on that port
    // are still in TIME_WAIT.
    int one = 1, zero = 0;
    ::setsockopt(s.Fd(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    int rc;
    // Clearing IPV6_V6ONLY lets the one IPv6 socket take IPv4 clients as well.
    if (v6) {
        ::setsockopt(s.Fd(), IPPROTO_IPV6, IPV6_V6ONLY, &zero, sizeof zero);
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        a.sin6_addr = in6addr_any;
        a.sin6_port = htons(static_cast<uint16_t>(port));
        rc = ::bind(s.Fd(), reinterpret_cast<sockaddr*>(&a), sizeof a);
    } else {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_ANY);
        a.sin_port = htons(static_cast<uint16_t>(port));
        rc = ::bind(s.Fd(), reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    if (rc != 0 || ::listen(s.Fd(), 16) != 0) {
        // Saved at once, because the string building that follows could change errno.
        int e = errno;
        Fail(e == EADDRINUSE ? "the port " + std::to_string(port) + " is in use: another program, or another game, listens there"
                             : std::string("cannot listen for players: ") + std::strerror(e));
        return;
    }
    // The role and the other members are set only after listening has succeeded. The host counts
    // as joined from the start, having nobody to wait for.
    mListener = std::move(s);
    mListenPort = net::LocalPort(mListener.Fd());
    mRole = Role::Host;
    mLocalId = HOST_ID;
    mJoined = true;
    mAccepting = true;
    OpenDiscovery();
    mEvents.push_back({NetEvent::Kind::Ready, "", "", "port " + std::to_string(mListenPort)});
}

void LanTransport::OpenDiscovery() {
    // A port of 0 or below turns discovery off. Trouble in this method never stops the hosting;
    // the match is just not answered for in searches.
    if (mOptions.discoveryPort <= 0 || mOptions.discoveryPort > 65535) return;
    net::Socket u(::socket(AF_INET, SOCK_DGRAM, 0));
    if (!u.Valid() || !net::MakeNonBlocking(u.Fd())) return;
    int one = 1;
    ::setsockopt(u.Fd(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    a.sin_port = htons(static_cast<uint16_t>(mOptions.discoveryPort));
    if (::bind(u.Fd(), reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        // Another host on this machine answers already; joining by address still works.
        Report("Host", "discovery-port-busy;\r\nport-" + std::to_string(mOptions.discoveryPort));
        return;
    }
    mDiscovery = std::move(u);
}

void LanTransport::AnswerDiscovery() {
    if (!mDiscovery.Valid()) return;
    // At most 16 datagrams a call, so a burst of queries cannot hold up the frame. Anything but an
    // exact query is skipped without a reply.
    for (int i = 0; i < 16; ++i) {
        char buffer[512];
        sockaddr_storage from{};
        socklen_t n = sizeof from;
        ssize_t got = ::recvfrom(mDiscovery.Fd(), buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &n);
        if (got < 0) return;
        if (!LanDiscovery::IsQuery(std::string(buffer, static_cast<size_t>(got)))) continue;
        // Sends the port really listened on, which differs from the configured one when that was
        // 0.
        std::string answer = LanDiscovery::Answer(mListenPort, mOptions.hostName);
        ::sendto(mDiscovery.Fd(), answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), n);
    }
}

void LanTransport::AcceptNew() {
    for (int i = 0; i < MAX_ACCEPTS_PER_POLL; ++i) {
        sockaddr_storage from{};
        socklen_t n = sizeof from;
        net::Socket s(::accept(mListener.Fd(), reinterpret_cast<sockaddr*>(&from), &n));
        if (!s.Valid()) return;
        // Counts connections that have not yet said hello. Joined players do not use up this
        // allowance; their number is limited by maxPeers in HandleFrame.
        size_t waiting = 0;
        for (const auto& c : mConnections)
            if (!c.joined && !c.dead) ++waiting;
        // Past the bound a newcomer is closed at once: a flood of connections never holds sockets.
        if (waiting >= mOptions.maxWaiting || !net::MakeNonBlocking(s.Fd())) {
            Report("Poll", "too-many-waiting-connections;\r\nfrom-" + net::AddressText(reinterpret_cast<sockaddr*>(&from)));
            // The socket is owned by s, so leaving this round closes it.
            continue;
        }
        // TCP_NODELAY sends small messages at once instead of holding them back to be joined with
        // later ones.
        int one = 1;
        ::setsockopt(s.Fd(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        Connection& c = mConnections.emplace_back();
        c.socket = std::move(s);
        c.opened = Clock::now();
        // The host greets without waiting for the client. The connection stays unjoined until its
        // hello arrives, and Sweep drops it if that takes longer than helloSeconds.
        Queue(c, GreetingBytes());
    }
}

// ---- Joining ----

bool LanTransport::ParseAddress(const std::string& text, int defaultPort, std::string& host, int& port,
                                std::string& error) {
    // Accepts "name", "name:port", a bare IPv6 address and "[IPv6]:port". So "[fe80::1]:41952"
    // gives host fe80::1 and port 41952, while "fe80::1" gets the default port. On false, error
    // holds the words for the player, and host and port are not to be used.
    std::string t = text;
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.erase(0, 1);
    std::string portText;
    if (t.empty()) {
        error = "type the host's address, for example 192.168.1.20:" + std::to_string(defaultPort);
        return false;
    }
    if (t.front() == '[') {
        size_t close = t.find(']');
        if (close == std::string::npos) {
            error = "an IPv6 address in brackets lacks its closing ]";
            return false;
        }
        host = t.substr(1, close - 1);
        std::string after = t.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') {
                error = "after ] comes :port";
                return false;
            }
            portText = after.substr(1);
        }
    } else if (std::count(t.begin(), t.end(), ':') > 1) {
        host = t;  // a bare IPv6 address: no port can follow without brackets
    } else if (size_t colon = t.find(':'); colon != std::string::npos) {
        host = t.substr(0, colon);
        portText = t.substr(colon + 1);
    } else {
        host = t;
    }
    if (host.empty() || host.size() > 253) {
        error = "the address is empty or too long";
        return false;
    }
    // The percent sign is let through for IPv6 zones, as in fe80::1%eth0.
    for (char ch : host)
        if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '.' || ch == '-' || ch == ':' || ch == '_' || ch == '%')) {
            error = "the address holds a character no address has";
            return false;
        }
    port = defaultPort;
    // An empty port text, as after "name:", counts as no port and leaves the default.
    if (!portText.empty()) {
        int p = 0;
        if (!ParseInt(portText, p) || p < 1 || p > 65535 || portText.find_first_not_of("0123456789") != std::string::npos) {
            error = "the port must be a number from 1 to 65535";
            return false;
        }
        port = p;
    }
    // Reached with a default port of 0, which is fine for hosting but cannot be connected to, so
    // the player is asked to type the port.
    if (port < 1 || port > 65535) {
        error = "add the port the host shows, for example " + host + ":41952";
        return false;
    }
    return true;
}

void LanTransport::Join(const std::string& target) {
    Close();
    std::string host, error;
    int port = 0;
    if (!ParseAddress(target, mOptions.port, host, port, error)) {
        Fail("not found: " + error);
        return;
    }
    addrinfo hints{};
    // Asks for both address families; a name may lead to several addresses, which StartConnect
    // tries in turn.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    if (int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); rc != 0 || !found) {
        Fail("not found: no computer is known by the name \"" + host + "\"");
        return;
    }
    mAddresses.clear();
    // The addresses are copied as raw bytes, each with its own length, so the system's list can be
    // freed before the first connect.
    for (addrinfo* a = found; a && mAddresses.size() < 8; a = a->ai_next) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(a->ai_addr);
        mAddresses.emplace_back(bytes, bytes + a->ai_addrlen);
    }
    ::freeaddrinfo(found);
    mTarget = target;
    mRole = Role::Client;
    // A placeholder until the host's hello brings the real id, see HandleFrame.
    mLocalId = UNNAMED_CLIENT_ID;
    mJoined = false;
    mHeardFromHost = false;
    mAddressIndex = 0;
    mConnectError.clear();
    // Set once for the whole join, so connectSeconds covers all addresses together and not each
    // one.
    mConnectStart = Clock::now();
    StartConnect();
}

// Tries addresses from mAddressIndex on until a connect succeeds or is under way, and fails the
// join when none is left. The last recorded connect error then supplies the reason.
void LanTransport::StartConnect() {
    while (mAddressIndex < mAddresses.size()) {
        const auto& bytes = mAddresses[mAddressIndex];
        const auto* address = reinterpret_cast<const sockaddr*>(bytes.data());
        net::Socket s(::socket(address->sa_family, SOCK_STREAM, 0));
        if (s.Valid() && net::MakeNonBlocking(s.Fd())) {
            int one = 1;
            ::setsockopt(s.Fd(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            int rc = ::connect(s.Fd(), address, static_cast<socklen_t>(bytes.size()));
            // EINPROGRESS is the normal result for a non-blocking connect. Even an immediate
            // success is left marked as not connected, so that PollConnect handles both cases and
            // sends the greeting in one place.
            if (rc == 0 || errno == EINPROGRESS) {
                mConnections.clear();
                Connection& c = mConnections.emplace_back();
                c.socket = std::move(s);
                c.id = HOST_ID;
                c.opened = Clock::now();
                c.connected = false;
                return;
            }
            mConnectError = ConnectErrorWords(errno);
        }
        ++mAddressIndex;
    }
    Fail(mConnectError.empty() ? "not found: that address cannot be reached" : mConnectError);
}

void LanTransport::PollConnect() {
    if (mConnections.empty()) return;
    Connection& c = mConnections.front();
    double elapsed = std::chrono::duration<double>(Clock::now() - mConnectStart).count();
    if (!c.connected) {
        pollfd p{c.socket.Fd(), POLLOUT, 0};
        // A time limit of 0 makes poll return at once. A socket becomes writable when its connect
        // ends, whether well or badly, and SO_ERROR tells which.
        if (::poll(&p, 1, 0) > 0) {
            int error = 0;
            socklen_t n = sizeof error;
            ::getsockopt(c.socket.Fd(), SOL_SOCKET, SO_ERROR, &error, &n);
            if (error != 0) {
                mConnectError = ConnectErrorWords(error);
                ++mAddressIndex;
                StartConnect();
                // StartConnect has cleared the connection list, so c no longer refers to anything
                // and must not be used again.
                return;
            }
            c.connected = true;
            Queue(c, GreetingBytes());
        }
    }
    // Also covers a program that accepts the connection but never sends a greeting, because
    // mJoined is set only by TakeGreeting.
    if (!mJoined && elapsed > mOptions.connectSeconds) {
        Fail("timed out: the host did not answer within " + std::to_string(static_cast<int>(mOptions.connectSeconds)) + " seconds");
    }
}

// ---- Frames ----

void LanTransport::Queue(Connection& c, const std::string& bytes) {
    if (c.dead) return;
    // A peer that reads too slowly is dropped once its unsent bytes would pass maxOutput, so
    // memory stays bounded. The check comes before appending, so no partial frame is queued.
    if (c.out.size() + bytes.size() > mOptions.maxOutput) {
        Drop(c, "output-full;\r\nid-" + c.id);
        return;
    }
    c.out += bytes;
    Flush(c);
}

// Sends as much as the socket takes now. The rest stays in c.out, in order, for the next Poll.
void LanTransport::Flush(Connection& c) {
    while (!c.dead && !c.out.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; without it SIGPIPE
        // would by default end the process.
        ssize_t sent = ::send(c.socket.Fd(), c.out.data(), c.out.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            mBytesOut += static_cast<uint64_t>(sent);
            c.out.erase(0, static_cast<size_t>(sent));
            continue;
        }
        // Temporary conditions: the bytes are kept and tried again later. Other errors mark the
        // connection dead, and Sweep removes it.
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ENOTCONN)) return;
        c.dead = true;
        return;
    }
}

void LanTransport::ReadFrom(Connection& c) {
    size_t taken = 0;
    char buffer[16384];
    while (!c.dead && taken < MAX_READ_PER_POLL) {
        ssize_t got = ::recv(c.socket.Fd(), buffer, sizeof buffer, 0);
        if (got > 0) {
            taken += static_cast<size_t>(got);
            mBytesIn += static_cast<uint64_t>(got);
            c.in.append(buffer, static_cast<size_t>(got));
            // Handled after each read, so frames that arrived before a close are still delivered
            // and c.in does not pile up finished frames.
            HandleFrames(c);
            continue;
        }
        if (got == 0) {
            c.dead = true;  // closed by the other side
            return;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return;
        if (errno == ENOTCONN) return;  // a join whose connect is still under way
        // Kept for the Failed event that Sweep raises when a join ends before the greeting.
        if (mRole == Role::Client && !mJoined) mConnectError = ConnectErrorWords(errno);
        c.dead = true;
        return;
    }
}

// Returns true once the peer's greeting has been taken off the buffer. False means either that
// bytes are still missing or that the peer was dropped; HandleFrames stops in both cases.
bool LanTransport::TakeGreeting(Connection& c) {
    if (c.in.size() < GREETING_BYTES) return false;
    std::string theirs = c.in.substr(0, GREETING_BYTES);
    c.in.erase(0, GREETING_BYTES);
    if (theirs.compare(0, 7, GREETING_WORD) != 0) {
        if (mRole == Role::Client) mConnectError = "not a game: the program at that address is not a dotjump host";
        Drop(c, "not-a-game-peer");
        return false;
    }
    if (static_cast<uint8_t>(theirs[7]) != PROTOCOL_VERSION) {
        if (mRole == Role::Client) mConnectError = "version differs: the host runs another version of the game; both need the same one";
        Drop(c, "version-differs;\r\nversion-" + std::to_string(static_cast<uint8_t>(theirs[7])));
        return false;
    }
    c.greeted = true;
    // A client is joined as soon as the greeting fits, while a host waits for the hello. Ready
    // comes before Joined, so the listener learns that the link is up before it hears of the host
    // as a participant.
    if (mRole == Role::Client && !mJoined) {
        mJoined = true;
        c.joined = true;
        mEvents.push_back({NetEvent::Kind::Ready, "", "", "connected to " + mTarget});
        mEvents.push_back({NetEvent::Kind::Joined, HOST_ID, "", ""});
    }
    return true;
}

void LanTransport::HandleFrames(Connection& c) {
    if (!c.greeted && !TakeGreeting(c)) return;
    // Whole frames are taken from the front and the buffer is shortened once, not once a frame.
    size_t at = 0;
    // Example: nine bytes hold a frame with a three-byte text and two bytes more. The frame takes
    // seven, at becomes 7, and the two left over wait for the rest of their length field.
    while (!c.dead && c.in.size() - at >= 4) {
        uint32_t n = FrameLength(std::string_view(c.in).substr(at));
        // Checked before waiting for the text, so a huge announced length cannot make the input
        // buffer grow.
        if (n == 0 || n > MAX_MESSAGE_BYTES) {
            Drop(c, "frame-length-refused;\r\nlength-" + std::to_string(n));
            break;
        }
        if (c.in.size() - at < 4 + static_cast<size_t>(n)) break;
        std::string text = c.in.substr(at + 4, n);
        at += 4 + static_cast<size_t>(n);
        HandleFrame(c, text);
    }
    c.in.erase(0, at);
}

void LanTransport::HandleFrame(Connection& c, const std::string& text) {
    // Any complete frame proves that the peer is alive, so the count towards
    // lostAfterUnansweredPings starts again.
    c.unansweredPings = 0;
    // The first frame of a new client must be a hello, and until it passes these checks nothing
    // from the client reaches the match. A refused client is closed without a message, which the
    // client's own Sweep puts into words.
    if (mRole == Role::Host && !c.joined) {
        MessageReader r;
        std::string error;
        int type = -1;
        auto t = r.Load(text, error) ? r.Get(MultiplayerMessage::MESSAGE_TYPE) : std::nullopt;
        if (!t || !ParseInt(*t, type) || type != MultiplayerMessage::TYPE_HELLO_MESSAGE) {
            Drop(c, "first-frame-not-a-hello");
            return;
        }
        if (PeerIds().size() >= mOptions.maxPeers || !mAccepting) {
            Drop(c, mAccepting ? "match-full" : "match-started");
            return;
        }
        // The host gives out the ids, so a client cannot choose one: with the counter at 3 the id
        // is p3. The counter moves on with each join, so a player who comes back gets a new id.
        c.id = std::to_string(mNextClient++);
        c.id.insert(c.id.begin(), 'p');
        c.joined = true;
        // Joined goes in ahead of the Received event for the same hello, so the sender is known
        // before its first message is read.
        mEvents.push_back({NetEvent::Kind::Joined, c.id, r.Get(MultiplayerMessage::PARTICIPANT_NAME).value_or(""), ""});
    } else if (mRole == Role::Client) {
        // Sweep uses this to tell a lost connection from a host that turned the player away. The
        // id is taken from the hello before the event is queued, so LocalId already fits when the
        // match reads that message.
        mHeardFromHost = true;
        // The host's hello names this device.
        MessageReader r;
        std::string error;
        int type = -1;
        if (r.Load(text, error))
            if (auto t = r.Get(MultiplayerMessage::MESSAGE_TYPE); t && ParseInt(*t, type) && type == MultiplayerMessage::TYPE_HELLO_MESSAGE)
                if (auto you = r.Get(MultiplayerMessage::YOUR_PARTICIPANT_ID); you && !you->empty() && you->size() <= 64)
                    mLocalId = *you;
    }
    mEvents.push_back({NetEvent::Kind::Received, c.id, "", text});
}

// Marks the connection and leaves the removal to Sweep, so it may be called while mConnections is
// being walked. The first reason is kept, since a dead connection is not marked again.
void LanTransport::Drop(Connection& c, const std::string& why) {
    if (c.dead) return;
    c.dead = true;
    c.why = why;
}

// Finds joined, live connections only, so a newcomer without a hello cannot be addressed.
LanTransport::Connection* LanTransport::Find(const std::string& id) {
    for (auto& c : mConnections)
        if (c.joined && !c.dead && c.id == id) return &c;
    return nullptr;
}

// The place where dead connections are removed and turned into events. It erases from
// mConnections, so it must not be called from inside a loop over them.
void LanTransport::Sweep() {
    for (auto it = mConnections.begin(); it != mConnections.end();) {
        Connection& c = *it;
        if (!c.dead && mRole == Role::Host && !c.joined &&
            std::chrono::duration<double>(Clock::now() - c.opened).count() > mOptions.helloSeconds)
            Drop(c, "no-hello-in-time");
        if (!c.dead) {
            ++it;
            continue;
        }
        // A peer that simply closed has no reason set and is not reported as a fault.
        if (!c.why.empty()) Report("Poll", c.why);
        // Copied out first, because the erase destroys c.
        bool joined = c.joined;
        std::string id = c.id;
        it = mConnections.erase(it);
        if (mRole == Role::Client) {
            // For a client the loss of its one connection ends everything: Left after a completed
            // join, Failed before it. Both ways run Close, which clears the list being walked,
            // hence the return.
            if (mJoined && joined) {
                // A host that never answered the hello turned this player away.
                std::string why = mHeardFromHost ? "the connection to the host was lost"
                                                 : "closed: the host turned this player away (the match is full or has started)";
                mEvents.push_back({NetEvent::Kind::Left, id, "", why});
                Close();
            } else {
                Fail(mConnectError.empty() ? "closed: the host closed the connection (the match may be full)" : mConnectError);
            }
            return;
        }
        // A newcomer that never joined goes without an event, since the match was never told of
        // it.
        if (joined) mEvents.push_back({NetEvent::Kind::Left, id, "", ""});
    }
}

// ---- Frame work ----

void LanTransport::Poll() {
    if (mRole == Role::None) return;
    if (mRole == Role::Host) {
        AcceptNew();
        AnswerDiscovery();
    } else {
        if (!mJoined) PollConnect();
        // PollConnect may have failed the join and closed the transport.
        if (mRole == Role::None) return;
    }
    // Reading may mark connections dead but does not remove them, so the loop stays valid; Sweep
    // comes after it for that reason.
    for (auto& c : mConnections) {
        if (!c.connected) continue;
        Flush(c);
        ReadFrom(c);
    }
    Sweep();
}

// Hands over the events in order and leaves the list empty, so each is delivered once. Events
// queued before a Close can still be fetched here.
std::vector<NetEvent> LanTransport::TakeEvents() { return std::exchange(mEvents, {}); }

std::string LanTransport::LocalId() const { return mLocalId; }

// Reaches joined peers only, so a client that calls this before the host's greeting sends nothing.
void LanTransport::SendToAll(const std::string& text) {
    for (auto& c : mConnections)
        if (c.joined && !c.dead) Queue(c, Frame(text));
}

void LanTransport::SendTo(const std::vector<std::string>& ids, const std::string& text) {
    if (mRole == Role::Client) {
        // A client has only the host to talk to, whoever a message is for.
        SendToAll(text);
        return;
    }
    // Ids without a live connection are passed over silently.
    for (const std::string& id : ids)
        if (Connection* c = Find(id)) Queue(*c, Frame(text));
}

// Counts pings missed in a row. With a limit of 3, two misses change nothing and the third drops
// the peer. A client counts against its host whatever id is given, as that is its only connection.
void LanTransport::OnUnansweredPing(const std::string& id) {
    Connection* c = mRole == Role::Client ? (mConnections.empty() ? nullptr : &mConnections.front()) : Find(id);
    if (!c || ++c->unansweredPings < mOptions.lostAfterUnansweredPings) return;
    Drop(*c, "unanswered-pings;\r\nid-" + c->id);
    // Run right away so that the Left event is queued before this returns, without waiting for the
    // next Poll.
    Sweep();
}

// Can be called in any state and more than once. With the role back at None, Poll does nothing
// until the next Host or Join. Events are left alone so that the reason for an end can still be
// read.
void LanTransport::Close() {
    for (auto& c : mConnections) {
        // What is still unsent gets one last try; the peer learns of the leave from the close.
        Flush(c);
        if (c.socket.Valid()) ::shutdown(c.socket.Fd(), SHUT_RDWR);
    }
    mConnections.clear();
    mListener.Reset();
    mDiscovery.Reset();
    mRole = Role::None;
    mListenPort = 0;
    mJoined = false;
    mAddresses.clear();
}

// The peers that count towards maxPeers; on a client this is the host's id once joined.
std::vector<std::string> LanTransport::PeerIds() const {
    std::vector<std::string> out;
    for (const auto& c : mConnections)
        if (c.joined && !c.dead) out.push_back(c.id);
    return out;
}

// Counts sockets still held, including those of newcomers and of dead connections not yet swept.
size_t LanTransport::OpenSockets() const {
    size_t n = (mListener.Valid() ? 1 : 0) + (mDiscovery.Valid() ? 1 : 0);
    for (const auto& c : mConnections)
        if (c.socket.Valid()) ++n;
    return n;
}

// Without a current world, or with a lan_port that is not a number from 0 to 65535, the port
// defaults stay. A lan_port of 0 also turns discovery off, as the same number is used for it.
LanOptions LanOptionsFromSettings() {
    LanOptions o;
    if (engine::World* w = engine::World::Current()) {
        int port = 0;
        if (ParseInt(w->Setting("lan_port"), port) && port >= 0 && port <= 65535) o.port = port;
        // Discovery listens on the configured port number even when TCP is given another.
        o.discoveryPort = o.port;
        o.hostName = services::Prefs::Load(Multiplayer::PREF_MY_PARTICIPANT_NAME, std::string());
    }
    return o;
}

// The settings are read at this moment and copied into the new transport.
std::shared_ptr<NetTransport> MakeLanTransport() { return std::make_shared<LanTransport>(LanOptionsFromSettings()); }

}  // namespace multiplayer
