/*
 * Drives the TCP game transport and the UDP host discovery through real loopback sockets, in one
 * thread and without mocks. Nothing moves by itself: the Lan fixture's Pump polls each transport
 * in turn, sorts the events into a list per role and stops once a condition holds. Most tests
 * begin with Connect, which leaves a host with one client admitted by its hello, and then add a
 * second client, a raw socket or missed pings. The event lists keep growing, so a test clears a
 * list before it waits for something of a kind that is already there. The last test needs no
 * sockets and checks only how answers and addresses are parsed.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "multiplayer/Loopback.h"
#include "multiplayer/MessageXml.h"
#include "multiplayer/MultiplayerMessage.h"
#include "multiplayer/net/LanDiscovery.h"
#include "multiplayer/net/LanTransport.h"

// Everything here talks to 127.0.0.1 or ::1 only, and every wait is bounded.
namespace {

using multiplayer::LanDiscovery;
using multiplayer::LanOptions;
using multiplayer::LanTransport;
using multiplayer::NetEvent;
using Kind = NetEvent::Kind;
using MM = multiplayer::MultiplayerMessage;

// A message of type 1, which the host demands as the first frame of a connection. The name ends up
// in the host's Joined event, and the `you` field tells the receiver its own id: a client that
// gets "p1" there reports it from LocalId. The sender's id is a fixed "x", since the host hands
// out ids itself.
std::string Hello(const std::string& name, const std::string& you) {
    return multiplayer::BuildMessageText({{MM::MESSAGE_ID, "0"},
                                          {MM::MESSAGE_TYPE, "1"},
                                          {MM::PARTICIPANT_ID, "x"},
                                          {MM::PARTICIPANT_NAME, name},
                                          {MM::PARTICIPANT_LAST_MESSAGE_ID, "0"},
                                          {MM::YOUR_PARTICIPANT_ID, you}});
}

// Puts the length in front as four bytes, highest first: 65537 becomes 00 01 00 01. No limit is
// applied here, so the tests can also build the empty and oversized frames that a host must
// refuse.
std::string Framed(const std::string& text) {
    uint32_t n = htonl(static_cast<uint32_t>(text.size()));
    return std::string(reinterpret_cast<const char*>(&n), 4) + text;
}

// Seven letters and then the version as one raw byte, not as a digit: Greeting(9) ends in the byte
// 9. It goes out before any frame and carries no length of its own.
std::string Greeting(uint8_t version = LanTransport::PROTOCOL_VERSION) { return std::string("dotjump") + static_cast<char>(version); }


// A raw TCP peer on loopback, for speaking out of turn to a host.
struct RawPeer {
    // Stays negative when the connection fails, so a test that depends on the peer checks it
    // first.
    int fd = -1;
    explicit RawPeer(int port) {
        fd = loopback::Connect(port);
        // Reads give up after 20 ms. Closed runs inside Pump on the same thread as the host, so a
        // read that blocked for good would keep the host from ever being polled.
        timeval tv{0, 20000};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    ~RawPeer() {
        if (fd >= 0) ::close(fd);
    }
    // The host may already have closed its end. MSG_NOSIGNAL turns that into an error return,
    // which is dropped, where the default SIGPIPE would end the whole test run.
    void Send(const std::string& bytes) const { (void)!::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // True once the other side closed: reads (a little at a time) until end of stream.
    bool Closed() const {
        char b[4096];
        // Received bytes, such as a greeting from the host, give false and are thrown away, so it
        // can take several calls to reach the end. A timeout also gives false, because the
        // connection is still open; another error, such as a reset, counts as closed.
        ssize_t n = ::recv(fd, b, sizeof b, 0);
        return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }
};

// The event lists live as long as one test. Events are sorted by comparing transport addresses
// with hostT and clientT, and whatever matches neither goes to client2Events.
struct Lan : ::testing::Test {
    std::vector<NetEvent> hostEvents, clientEvents, client2Events;

    // Polls the transports, gathering their events, until `done` holds; false after two seconds.
    // Each transport's events go to the list of its role: host, client, second client.
    LanTransport* hostT = nullptr;
    // Connect sets both pointers. A test that makes its client without Connect has to set this one
    // before pumping, or the events land in client2Events and the wait on clientEvents runs out.
    LanTransport* clientT = nullptr;
    bool Pump(std::vector<LanTransport*> ts, const std::function<bool()>& done, double seconds = 2.0) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            for (LanTransport* t : ts) {
                t->Poll();
                auto& sink = t == hostT ? hostEvents : t == clientT ? clientEvents : client2Events;
                for (auto& e : t->TakeEvents()) sink.push_back(e);
            }
            // Checked only after a full round, so `done` sees the events of every transport in the
            // list. It may do work of its own, such as accepting a connection, as it runs once per
            // round.
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A condition that came true during the last sleep still counts.
        return done();
    }
    // Searches from the newest event back. The pointer leads into the vector, so it must not be
    // used after the list has grown, been cleared or been assigned anew.
    static const NetEvent* Last(const std::vector<NetEvent>& events, Kind k) {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->kind == k) return &*it;
        return nullptr;
    }
    static int Count(const std::vector<NetEvent>& events, Kind k) {
        int n = 0;
        for (auto& e : events) n += e.kind == k;
        return n;
    }

    // A host on a free port and one joined client, the host's hello naming it.
    void Connect(LanTransport& host, LanTransport& client, const std::string& address = "127.0.0.1") {
        // The roles are set before the first Pump, which needs them to sort events.
        hostT = &host;
        clientT = &client;
        host.Host();
        ASSERT_TRUE(host.IsHost());
        ASSERT_GT(host.ListeningPort(), 0);
        // The assignment stores the events in the fixture and yields that same list, so Last does
        // not point into a temporary.
        ASSERT_NE(Last(hostEvents = host.TakeEvents(), Kind::Ready), nullptr);
        // An address with colons needs brackets to keep its own colons apart from the port's:
        // "::1" becomes "[::1]:port".
        std::string target = address.find(':') != std::string::npos ? "[" + address + "]" : address;
        client.Join(target + ":" + std::to_string(host.ListeningPort()));
        // The client counts as joined before any hello is sent. The host reports its own Joined
        // only once the client's hello has come in.
        ASSERT_TRUE(Pump({&host, &client}, [&] { return Last(clientEvents, Kind::Joined) != nullptr; }));
        EXPECT_EQ(Last(clientEvents, Kind::Joined)->id, "host");
        // No host hello is sent in Connect, so the client is still unnamed when it returns; a test
        // that needs the id sends that hello itself.
        EXPECT_EQ(client.LocalId(), LanTransport::UNNAMED_CLIENT_ID);
        client.SendToAll(Hello("Ann", "host"));
        // The client's hello is itself delivered as a Received event and stays in hostEvents,
        // which later counts have to include.
        ASSERT_TRUE(Pump({&host, &client}, [&] { return Last(hostEvents, Kind::Received) != nullptr; }));
    }
};

TEST_F(Lan, ClientsAreNamedByTheHostAndMessagesArriveWhole) {
    LanTransport host, client, client2;
    Connect(host, client);
    const NetEvent* joined = Last(hostEvents, Kind::Joined);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->id, "p1");
    EXPECT_EQ(joined->name, "Ann");
    EXPECT_EQ(Last(hostEvents, Kind::Received)->id, "p1");
    host.SendTo({"p1"}, Hello("Host", "p1"));
    ASSERT_TRUE(Pump({&host, &client}, [&] { return client.LocalId() == "p1"; }));

    // A second client gets the next id; ids are never reused.
    client2.Join("localhost:" + std::to_string(host.ListeningPort()));
    ASSERT_TRUE(Pump({&host, &client, &client2}, [&] { return Last(client2Events, Kind::Joined) != nullptr; }));
    // Ann's Joined is still in the list and would end the next wait at once.
    hostEvents.clear();
    client2.SendToAll(Hello("Bob", "host"));
    ASSERT_TRUE(Pump({&host, &client, &client2}, [&] { return Last(hostEvents, Kind::Joined) != nullptr; }));
    EXPECT_EQ(Last(hostEvents, Kind::Joined)->id, "p2");
    EXPECT_EQ(host.PeerIds(), (std::vector<std::string>{"p1", "p2"}));

    // 60 KB in one message, both ways, each delivered once and whole.
    std::string big = "<m><_t>17</_t><chm>" + std::string(60000, 'x') + "</chm></m>";
    // With framing, a text of 60029 bytes comes close to the size that is refused, 65537, and is
    // too long to count on a single read. Both lists are cleared so that exactly one Received
    // proves it was neither split nor doubled.
    clientEvents.clear();
    hostEvents.clear();
    host.SendToAll(big);
    client.SendToAll(big);
    ASSERT_TRUE(Pump({&host, &client, &client2}, [&] {
        return Count(clientEvents, Kind::Received) == 1 && Count(client2Events, Kind::Received) >= 1 &&
               Count(hostEvents, Kind::Received) == 1;
    }));
    EXPECT_EQ(Last(clientEvents, Kind::Received)->text, big);
    EXPECT_EQ(Last(hostEvents, Kind::Received)->text, big);
    EXPECT_EQ(Last(hostEvents, Kind::Received)->id, "p1");
    EXPECT_GT(host.BytesIn(), 60000u);
    // SendToAll wrote the text once for each of the two clients, hence twice 60000.
    EXPECT_GT(host.BytesOut(), 120000u);

    // A client that closes is gone for the host.
    client.Close();
    ASSERT_TRUE(Pump({&host, &client2}, [&] { return Last(hostEvents, Kind::Left) != nullptr; }));
    EXPECT_EQ(Last(hostEvents, Kind::Left)->id, "p1");
    // The second client keeps "p2" after the first has gone; ids do not move up.
    EXPECT_EQ(host.PeerIds(), std::vector<std::string>{"p2"});
}

TEST_F(Lan, JoinsOverIpv6) {
    // Creating an IPv6 socket can succeed on a machine without the ::1 address, so the probe also
    // binds to it. Port 0 lets the kernel pick a free one.
    int probe = ::socket(AF_INET6, SOCK_STREAM, 0);
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_addr = in6addr_loopback;
    bool v6 = probe >= 0 && ::bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    if (probe >= 0) ::close(probe);
    if (!v6) GTEST_SKIP() << "this machine has no IPv6 loopback";
    LanTransport host, client;
    Connect(host, client, "::1");
    EXPECT_EQ(Last(hostEvents, Kind::Joined)->id, "p1");
}

TEST_F(Lan, FailuresAreToldInWords) {
    LanOptions quick;
    // Short enough for the silent listener's row to time out well within the three seconds that
    // Pump allows.
    quick.connectSeconds = 0.3;
    struct Row {
        const char* name;
        std::function<std::string()> target;  // sets up what the join meets
        const char* words;
    };
    // A listener that never greets: the handshake completes in the kernel, the greeting never comes.
    int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(silent, 4), 0);
    socklen_t n = sizeof a;
    ::getsockname(silent, reinterpret_cast<sockaddr*>(&a), &n);
    int silentPort = ntohs(a.sin_port);
    // Bound but not listening: connecting there is refused, and the port cannot be this side's own.
    int closed = ::socket(AF_INET, SOCK_STREAM, 0);
    // getsockname has written the previous port into this struct. It goes back to 0 before each
    // new bind, or the bind would ask for a port already in use.
    a.sin_port = 0;
    ASSERT_EQ(::bind(closed, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    n = sizeof a;
    ::getsockname(closed, reinterpret_cast<sockaddr*>(&a), &n);
    int closedPort = ntohs(a.sin_port);
    std::vector<Row> rows = {
        {"refused", [&] { return "127.0.0.1:" + std::to_string(closedPort); }, "refused"},
        {"bad name", [] { return std::string("no such host:4000"); }, "not found"},
        {"bad port", [] { return std::string("127.0.0.1:99999"); }, "not found"},
        {"timed out", [&] { return "127.0.0.1:" + std::to_string(silentPort); }, "timed out"},
    };
    for (const Row& row : rows) {
        LanTransport client(quick);
        // Each row has a fresh client, so the pointer has to follow it.
        clientT = &client;
        clientEvents.clear();
        client.Join(row.target());
        ASSERT_TRUE(Pump({&client}, [&] { return Last(clientEvents, Kind::Failed) != nullptr; }, 3)) << row.name;
        // rfind with position 0 can match only at the start, so this tests a prefix and leaves the
        // rest of the text free.
        EXPECT_EQ(Last(clientEvents, Kind::Failed)->text.rfind(row.words, 0), 0u) << row.name << ": " << Last(clientEvents, Kind::Failed)->text;
        EXPECT_EQ(client.OpenSockets(), 0u) << row.name;
    }
    ::close(silent);
    ::close(closed);

    // A host of another protocol version: the client says so and closes.
    int other = ::socket(AF_INET, SOCK_STREAM, 0);
    a.sin_port = 0;
    ASSERT_EQ(::bind(other, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(other, 4), 0);
    n = sizeof a;
    ::getsockname(other, reinterpret_cast<sockaddr*>(&a), &n);
    LanTransport client(quick);
    clientT = &client;
    clientEvents.clear();
    client.Join("127.0.0.1:" + std::to_string(ntohs(a.sin_port)));
    int accepted = -1;
    ASSERT_TRUE(Pump({&client}, [&] {
        if (accepted < 0) {
            // Client and listener share this thread, so accept waits only 1 ms per round and the
            // client is polled in between. Once a connection is accepted, the outer check keeps
            // the greeting from being sent twice.
            timeval tv{0, 1000};
            ::setsockopt(other, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            accepted = ::accept(other, nullptr, nullptr);
            if (accepted >= 0) {
                std::string g = Greeting(LanTransport::PROTOCOL_VERSION + 1);
                (void)!::send(accepted, g.data(), g.size(), MSG_NOSIGNAL);
            }
        }
        return Last(clientEvents, Kind::Failed) != nullptr;
    }));
    EXPECT_EQ(Last(clientEvents, Kind::Failed)->text.rfind("version differs", 0), 0u);
    if (accepted >= 0) ::close(accepted);
    ::close(other);
}

TEST_F(Lan, ThreeUnansweredPingsInARowLoseAPeer) {
    LanTransport host, client;
    Connect(host, client);
    host.OnUnansweredPing("p1");
    host.OnUnansweredPing("p1");
    // Anything heard from the peer counts as an answer and starts the count again.
    client.SendToAll("<m><_t>4</_t></m>");
    // Two, because the hello from Connect is still in the list.
    ASSERT_TRUE(Pump({&host, &client}, [&] { return Count(hostEvents, Kind::Received) == 2; }));
    host.OnUnansweredPing("p1");
    host.OnUnansweredPing("p1");
    // Four pings have gone unanswered by now, but only two since the last message, so the peer
    // stays. The next one makes three in a row.
    EXPECT_EQ(Last(hostEvents = host.TakeEvents(), Kind::Left), nullptr);
    host.OnUnansweredPing("p1");
    ASSERT_NE(Last(hostEvents = host.TakeEvents(), Kind::Left), nullptr);
    EXPECT_EQ(Last(hostEvents, Kind::Left)->id, "p1");
    // The peer is dropped inside OnUnansweredPing, with no Poll of the host in between.
    EXPECT_TRUE(host.PeerIds().empty());
    // The client sees its host go.
    ASSERT_TRUE(Pump({&client}, [&] { return Last(clientEvents, Kind::Left) != nullptr; }));
    EXPECT_EQ(Last(clientEvents, Kind::Left)->id, "host");
}

// Bad input from a raw peer closes that connection only; the real client keeps talking.
TEST_F(Lan, BadInputClosesOnlyThatConnection) {
    LanOptions o;
    // The two rows that end in "no-hello-in-time" have to wait this long.
    o.helloSeconds = 0.3;
    LanTransport host(o), client;
    Connect(host, client);
    struct Row {
        const char* name;
        std::string bytes;
        const char* report;
    };
    // The byte strings with a zero in them are built with an explicit length, since a plain
    // literal would end at the first zero. In the half frame the prefix 00 00 01 00 promises 256
    // bytes and only three follow, so the host can do nothing but wait until the hello time is up.
    std::vector<Row> rows = {
        {"garbage", "GET / HTTP/1.0\r\n\r\n", "not-a-game-peer"},
        {"length 2^32-1", Greeting() + std::string("\xff\xff\xff\xff", 4) + "xyz", "frame-length-refused;\r\nlength-4294967295"},
        {"64 KiB + 1", Greeting() + Framed(std::string(65537, 'a')), "frame-length-refused;\r\nlength-65537"},
        {"empty frame", Greeting() + Framed(""), "frame-length-refused;\r\nlength-0"},
        {"not a hello first", Greeting() + Framed("<m><_t>31</_t><mpli>1</mpli></m>"), "first-frame-not-a-hello"},
        {"not XML first", Greeting() + Framed("<m><_t>1"), "first-frame-not-a-hello"},
        {"half a frame, then silence", Greeting() + std::string("\x00\x00\x01\x00", 4) + "<m>", "no-hello-in-time"},
        {"nothing at all", "", "no-hello-in-time"},
        {"another version", Greeting(9), "version-differs;\r\nversion-9"},
    };
    int round = 0;
    for (const Row& row : rows) {
        RawPeer raw(host.ListeningPort());
        ASSERT_GE(raw.fd, 0) << row.name;
        raw.Send(row.bytes);
        // Counting after Send loses nothing: the host reads the bytes only when Pump polls it.
        size_t reportsBefore = host.Reports().size();
        ASSERT_TRUE(Pump({&host, &client}, [&] { return raw.Closed(); }, 3)) << row.name;
        ASSERT_GT(host.Reports().size(), reportsBefore) << row.name;
        EXPECT_EQ(host.Reports().back(), std::string("Poll: ") + row.report) << row.name;
        // Still joined, still talking both ways.
        EXPECT_EQ(host.PeerIds(), std::vector<std::string>{"p1"}) << row.name;
        // The number makes each row's text different, so a line left over from an earlier row
        // cannot pass for this one.
        std::string line = "<m><_t>17</_t><chm>" + std::to_string(++round) + "</chm></m>";
        hostEvents.clear();
        clientEvents.clear();
        client.SendToAll(line);
        host.SendToAll(line);
        ASSERT_TRUE(Pump({&host, &client}, [&] {
            return Last(hostEvents, Kind::Received) && Last(clientEvents, Kind::Received);
        })) << row.name;
        EXPECT_EQ(Last(hostEvents, Kind::Received)->text, line);
        EXPECT_EQ(Last(clientEvents, Kind::Received)->text, line);
        EXPECT_EQ(Count(hostEvents, Kind::Joined), 0) << row.name;
    }
}

// A flood of 10 000 connections never holds more sockets than the bound, and the real client goes on.
TEST_F(Lan, AFloodOfConnectionsStaysBounded) {
    LanOptions o;
    o.helloSeconds = 0.2;
    LanTransport host(o), client;
    Connect(host, client);
    const size_t bound = 1 + o.maxWaiting + 1;  // listener, the waiting ones, the joined client
    size_t most = 0;
    for (int batch = 0; batch < 100; ++batch) {
        // Holds up to 100 peers open at once and closes them together when the batch ends, so the
        // host meets both idle connections and sudden closes.
        std::vector<std::unique_ptr<RawPeer>> flood;
        // One at a time with the host's frame between them, as a flood meets a host that keeps serving.
        for (int i = 0; i < 100; ++i) {
            flood.push_back(std::make_unique<RawPeer>(host.ListeningPort()));
            host.Poll();
            for (auto& e : host.TakeEvents()) hostEvents.push_back(e);
            most = std::max(most, host.OpenSockets());
        }
    }
    EXPECT_LE(most, bound);
    // The one Joined is the real client's, from Connect; the flood never sends a hello.
    EXPECT_EQ(Count(hostEvents, Kind::Joined), 1);
    // The closes are reported, and the reports themselves stay bounded.
    EXPECT_FALSE(host.Reports().empty());
    EXPECT_LE(host.Reports().size(), 1000u);
    // Without this the hello received in Connect would satisfy the wait before the new message
    // arrived.
    hostEvents.clear();
    client.SendToAll("<m><_t>17</_t><chm>still here</chm></m>");
    ASSERT_TRUE(Pump({&host, &client}, [&] { return Last(hostEvents, Kind::Received) != nullptr; }));
    EXPECT_EQ(host.PeerIds(), std::vector<std::string>{"p1"});
}

TEST_F(Lan, AFullOrStartedMatchTurnsNewcomersAway) {
    LanOptions o;
    // The client from Connect takes the only place.
    o.maxPeers = 1;
    LanTransport host(o), client, late;
    Connect(host, client);
    late.Join("127.0.0.1:" + std::to_string(host.ListeningPort()));
    // The newcomer does get its connection and its Joined event. It is turned away only after its
    // hello, which it sees as Left. Its events are in client2Events because `late` is neither
    // hostT nor clientT.
    ASSERT_TRUE(Pump({&host, &client, &late}, [&] { return Last(client2Events, Kind::Joined) != nullptr; }));
    late.SendToAll(Hello("Late", "host"));
    ASSERT_TRUE(Pump({&host, &client, &late}, [&] { return Last(client2Events, Kind::Left) != nullptr; }));
    EXPECT_EQ(host.Reports().back(), "Poll: match-full");
    EXPECT_EQ(host.PeerIds(), std::vector<std::string>{"p1"});
}

TEST_F(Lan, DiscoveryFindsAHostOnLoopback) {
    LanOptions o;
    // A free UDP port of its own keeps other hosts on the machine out of the result.
    o.discoveryPort = loopback::FreePort(SOCK_DGRAM);
    o.hostName = "Ann's table";
    LanTransport host(o);
    host.Host();
    host.TakeEvents();
    LanDiscovery finder;
    ASSERT_TRUE(finder.Start("127.0.0.1", o.discoveryPort));
    // Pump takes only LanTransport pointers, so the finder needs its own bounded loop. Both sides
    // must be polled: the host to answer, the finder to collect the answer.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (finder.Hosts().empty() && std::chrono::steady_clock::now() < until) {
        host.Poll();
        finder.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(finder.Hosts().size(), 1u);
    // The answer carries the port for joining, not the discovery port on which the host was asked.
    EXPECT_EQ(finder.Hosts()[0].port, host.ListeningPort());
    EXPECT_EQ(finder.Hosts()[0].name, "Ann's table");
    EXPECT_EQ(finder.Hosts()[0].Target(), "127.0.0.1:" + std::to_string(host.ListeningPort()));
}

TEST(LanWords, AnswersAndAddressesAreChecked) {
    int port = 0;
    std::string name;
    EXPECT_TRUE(LanDiscovery::ParseAnswer("dotjump!1 41952 Ann", port, name));
    EXPECT_EQ(port, 41952);
    EXPECT_EQ(name, "Ann");
    // A port must be all digits and lie in 1 to 65535. The row with two spaces has an empty port,
    // and the one with "!2" names another version.
    for (const char* bad : {"dotjump!1 0 A", "dotjump!1 65536 A", "dotjump!1 -5 A", "dotjump!2 5 A", "hello", "dotjump!1  A",
                            "dotjump!1 12a A"})
        EXPECT_FALSE(LanDiscovery::ParseAnswer(bad, port, name)) << bad;
    EXPECT_FALSE(LanDiscovery::ParseAnswer("dotjump!1 5 a\x01", port, name));
    // The name is cut to MAX_NAME, so the answer is 12 characters of prefix plus that limit,
    // however long the host's name is.
    EXPECT_EQ(LanDiscovery::Answer(5, std::string(100, 'n') + "\n").size(), std::string("dotjump!1 5 ").size() + LanDiscovery::MAX_NAME);

    struct Row {
        const char* text;
        bool ok;
        const char* host;
        int port;
    };
    // Text without a port gets the default passed in, 41952. A bare "::1" is taken as a whole
    // address and not split at its last colon. Spaces are trimmed at the ends but refused inside,
    // and "+5" is refused because a port may hold digits only.
    for (const Row& r : {Row{"192.168.1.20:5000", true, "192.168.1.20", 5000}, Row{"[::1]:7", true, "::1", 7},
                         Row{"::1", true, "::1", 41952}, Row{"pc-1.local", true, "pc-1.local", 41952},
                         Row{" 10.0.0.1:80 ", true, "10.0.0.1", 80}, Row{"host:0", false, "", 0}, Row{"host:x", false, "", 0},
                         Row{"[::1", false, "", 0}, Row{"", false, "", 0}, Row{"a b:5", false, "", 0},
                         Row{"host:+5", false, "", 0}}) {
        std::string host, error;
        int p = 0;
        EXPECT_EQ(LanTransport::ParseAddress(r.text, 41952, host, p, error), r.ok) << r.text;
        if (r.ok) {
            EXPECT_EQ(host, r.host) << r.text;
            EXPECT_EQ(p, r.port) << r.text;
        } else {
            // A refusal must come with a reason; host and port are compared only for accepted
            // text.
            EXPECT_FALSE(error.empty()) << r.text;
        }
    }
}

}  // namespace
