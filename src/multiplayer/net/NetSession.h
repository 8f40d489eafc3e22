#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "multiplayer/net/NetTransport.h"

namespace engine {
class World;
}

namespace multiplayer {

// Ties a network transport to the match: it makes the match's transport calls in their order
// (technology, role and game type; the match set-up; the local participant; participants coming
// and going; every received text handed over in the frame), pings the host or the clients every
// 5 seconds on a LAN, and leaves cleanly. It works the same for any NetTransport.
class NetSession : public engine::Component {
public:
    enum class Medium { Lan, Online };
    enum class Phase {
        Idle,     // nothing under way
        Opening,  // hosting or joining was asked for; no answer yet
        Open,     // hosting, or joined to a host
        Failed,   // hosting or joining failed, or the connection was lost: error() says why
    };
    static constexpr double PING_SECONDS = 5.0;

    static NetSession* Instance();
    // The session of `world`, created on first use.
    static NetSession& Ensure(engine::World& world);

    // Starts hosting (Host) or joining `target` on `transport`; any session under way is left first.
    // A null transport means the medium is not in this build: the session fails with that in words.
    // `code`: a join code fixed by the caller (online only; empty lets the medium choose).
    void Host(Medium medium, std::shared_ptr<NetTransport> transport, const std::string& code = "");
    void Join(Medium medium, std::shared_ptr<NetTransport> transport, const std::string& target);
    // Leaves: a goodbye to the others, the match left (its per-technology steps close the transport).
    void Leave();
    // The host begins the match with the chosen variant (a LAN match starts at once; online the
    // variant choice itself starts it).
    void StartMatch(int variant);
    // A start asked for and waiting for every newcomer to be greeted.
    bool StartPending() const { return mPendingVariant != 0; }

    Medium medium() const { return mMedium; }
    Phase phase() const { return mPhase; }
    bool hosting() const { return mHosting; }
    // What the medium said on opening (the port, the join code) and why it failed, in words.
    const std::string& status() const { return mStatus; }
    const std::string& error() const { return mError; }
    // The remote participants whose connection stands, in order of joining.
    struct Peer {
        std::string id, name;
    };
    const std::vector<Peer>& peers() const { return mPeers; }
    NetTransport* transport() const { return mTransport.get(); }
    // How often the connection-problem dialog came up since hosting or joining (for the dump).
    int connectionProblems() const { return mConnectionProblems; }
    // The display name of a peer, as the match knows it now (renames included).
    std::string PeerName(const Peer& p) const;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void OnApplicationQuit() override;

private:
    void Begin(Medium medium, std::shared_ptr<NetTransport> transport, bool hosting);
    void OnReady(const NetEvent& e);
    void OnFailed(const std::string& text);
    void Reset();
    void TryStart();

    Medium mMedium = Medium::Lan;
    Phase mPhase = Phase::Idle;
    bool mHosting = false;
    bool mMatchSetUp = false;
    bool mHelloSent = false;
    std::string mStatus, mError;
    std::vector<Peer> mPeers;
    std::shared_ptr<NetTransport> mTransport;
    double mLastPing = 0;
    double mLastPingEnd = -PING_SECONDS;  // when the last ping check ended
    bool mPingWasRunning = false;
    int mPendingVariant = 0;
    int mConnectionProblems = 0;
    bool mProblemShown = false;
};

}  // namespace multiplayer
