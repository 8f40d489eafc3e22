#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <list>
#include <string>
#include <vector>

#include "multiplayer/net/NetTransport.h"
#include "multiplayer/net/Socket.h"

namespace multiplayer {

// The limits and places of a LAN transport; every size a peer could grow is bounded here.
struct LanOptions {
    int port = 0;                          // Host(): the TCP port, 0 picks a free one; Join(): when none is typed
    int discoveryPort = 0;                 // the host answers discovery queries on this UDP port; 0: not at all
    std::string hostName;                  // the name a discovery answer carries
    size_t maxWaiting = 8;                 // connections that have not said hello yet
    size_t maxPeers = 3;                   // clients joined to one host (four seats in all)
    size_t maxOutput = 1u << 20;           // unsent bytes for one connection before it counts as dead
    double helloSeconds = 10;              // a connection without a hello by then is closed
    double connectSeconds = 5;             // a join not through by then has timed out
    int lostAfterUnansweredPings = 3;
};

// The options of this deployment: the `lan_port` setting (discovery answers on the same port number)
// and the player's stored name for discovery answers. Read from the current world.
LanOptions LanOptionsFromSettings();

// The Wifi transport: TCP between one host and its clients, every message one frame of a 4-byte
// big-endian length and the UTF-8 bytes of the message. Plain POSIX sockets, non-blocking, worked
// in Poll() on the main thread; nothing runs behind the frame's back.
//
// Each side first sends an 8-byte greeting ("dotjump" and the protocol version), so that a peer of
// another version is told in words and a stranger is closed at once. The host knows itself as
// "host" and names each client connection "p1", "p2", … (never reused); a connection becomes a
// participant only with a well-formed hello as its first frame. A client goes by
// "02:00:00:00:00:00" (which the host reads as "the connection's id") until the host's hello names it.
class LanTransport : public NetTransport {
public:
    static constexpr const char* HOST_ID = "host";
    static constexpr const char* UNNAMED_CLIENT_ID = "02:00:00:00:00:00";
    static constexpr uint8_t PROTOCOL_VERSION = 1;
    static constexpr size_t GREETING_BYTES = 8;

    explicit LanTransport(LanOptions options = {});
    ~LanTransport() override;

    void Host() override;
    void Join(const std::string& target) override;
    void Poll() override;
    std::vector<NetEvent> TakeEvents() override;
    std::string LocalId() const override;
    void Close() override;

    void SendToAll(const std::string& text) override;
    void SendTo(const std::vector<std::string>& ids, const std::string& text) override;
    void OnUnansweredPing(const std::string& id) override;
    void OnLeaveMatch() override { Close(); }
    void OnClearMatch() override { Close(); }

    // "1.2.3.4:5", "[::1]:5", "name:5", or any of them without ":port" (then `defaultPort`).
    static bool ParseAddress(const std::string& text, int defaultPort, std::string& host, int& port, std::string& error);

    bool IsHost() const { return mRole == Role::Host; }
    bool IsOpen() const { return mRole != Role::None; }
    bool Connecting() const { return mRole == Role::Client && !mJoined; }
    int ListeningPort() const override { return mListenPort; }
    void SetAcceptingNewcomers(bool accepting) override { mAccepting = accepting; }
    // Participants whose connection stands, in order of joining.
    std::vector<std::string> PeerIds() const;
    uint64_t BytesIn() const override { return mBytesIn; }
    uint64_t BytesOut() const override { return mBytesOut; }
    // Every socket this transport holds (listening, discovery and connections), for checking bounds.
    size_t OpenSockets() const;
    // What went wrong below the match, newest last, bounded.
    const std::deque<std::string>& Reports() const { return mReports; }
    const LanOptions& Options() const { return mOptions; }

private:
    enum class Role { None, Host, Client };
    using Clock = std::chrono::steady_clock;
    struct Connection {
        net::Socket socket;
        std::string id;              // empty until its hello (host) or always "host" (client)
        bool connected = true;       // false while a join's connect is under way
        bool greeted = false;        // the other side's greeting arrived and matched
        bool joined = false;         // a participant of the match
        std::string in, out;
        Clock::time_point opened;
        int unansweredPings = 0;
        bool dead = false;
        std::string why;             // a report for the close, when it was not the peer's own
    };

    void Report(const std::string& method, const std::string& text);
    void Fail(const std::string& text);
    void OpenDiscovery();
    void AnswerDiscovery();
    void AcceptNew();
    void StartConnect();
    void PollConnect();
    void ReadFrom(Connection& c);
    void HandleFrames(Connection& c);
    void HandleFrame(Connection& c, const std::string& text);
    bool TakeGreeting(Connection& c);
    void Queue(Connection& c, const std::string& bytes);
    void Flush(Connection& c);
    void Drop(Connection& c, const std::string& why);
    void Sweep();
    Connection* Find(const std::string& id);

    LanOptions mOptions;
    Role mRole = Role::None;
    net::Socket mListener, mDiscovery;
    int mListenPort = 0;
    std::list<Connection> mConnections;
    int mNextClient = 1;
    std::string mLocalId;
    // A join under way: the addresses still to try and the one being tried.
    std::vector<std::vector<unsigned char>> mAddresses;
    size_t mAddressIndex = 0;
    Clock::time_point mConnectStart;
    std::string mConnectError;
    std::string mTarget;
    bool mJoined = false;
    bool mAccepting = true;
    bool mHeardFromHost = false;
    std::vector<NetEvent> mEvents;
    std::deque<std::string> mReports;
    uint64_t mBytesIn = 0, mBytesOut = 0;
};

}  // namespace multiplayer
