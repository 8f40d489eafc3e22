#include "multiplayer/net/NetSession.h"

#include <algorithm>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/GameController.h"
#include "multiplayer/Multiplayer.h"
#include "multiplayer/MultiplayerCommunication.h"
#include "multiplayer/MultiplayerMessage.h"
#include "services/Error.h"
#include "services/Prefs.h"

namespace multiplayer {

namespace {
using MP = Multiplayer;

MP::Technology TechnologyOf(NetSession::Medium m) {
    return m == NetSession::Medium::Lan ? MP::Technology::Wifi : MP::Technology::Online;
}
bool InMatch(const MP& m) { return m.state == MP::State::MatchSetup || m.state == MP::State::Connected; }
}  // namespace

NetSession* NetSession::Instance() { return engine::InstanceOf<NetSession>(); }

NetSession& NetSession::Ensure(engine::World& world) {
    if (NetSession* s = world.GetInstance<NetSession>()) return *s;
    engine::World::Scope scope(world);
    return world.CreateObject("NetSession").AddComponent<NetSession>();
}

void NetSession::Awake() { GetWorld().SetInstance(this); }

void NetSession::OnDestroy() {
    if (mTransport) mTransport->Close();
    GetWorld().ClearInstance(this);
}

void NetSession::OnApplicationQuit() {
    if (mTransport) mTransport->Close();
}

void NetSession::Host(Medium medium, std::shared_ptr<NetTransport> transport, const std::string& code) {
    Begin(medium, std::move(transport), true);
    if (!mTransport) return;
    if (code.empty()) mTransport->Host();
    else mTransport->HostAs(code);
}

void NetSession::Join(Medium medium, std::shared_ptr<NetTransport> transport, const std::string& target) {
    Begin(medium, std::move(transport), false);
    if (mTransport) mTransport->Join(target);
}

void NetSession::Begin(Medium medium, std::shared_ptr<NetTransport> transport, bool hosting) {
    if (mTransport || mMatchSetUp) Leave();
    mMedium = medium;
    mHosting = hosting;
    mError.clear();
    mStatus.clear();
    mPeers.clear();
    mHelloSent = false;
    mConnectionProblems = 0;
    mProblemShown = false;
    mTransport = std::move(transport);
    if (!mTransport) {
        mPhase = Phase::Failed;
        mError = medium == Medium::Online ? "Online play is not available in this build."
                                          : "Play on a local network is not available in this build.";
        return;
    }
    // The others are shown the player's chosen name where the medium announces names (online: with
    // the presence, before any message of the match).
    mTransport->SetLocalName(services::Prefs::Load(MP::PREF_MY_PARTICIPANT_NAME, ""));
    mPhase = Phase::Opening;
}

void NetSession::OnReady(const NetEvent& e) {
    mStatus = e.text;
    MP* m = MP::Instance();
    if (mMatchSetUp || !m) {
        mPhase = Phase::Open;
        return;
    }
    // The match's calls in the order it relies on: game type, technology and role first.
    if (game::GameController* gc = game::GameController::Instance()) gc->gameType = game::GameType::Multiplayer;
    MP::Technology tech = TechnologyOf(mMedium);
    m->technology = tech;
    m->communicationRole = mHosting ? MP::CommunicationRole::Server : MP::CommunicationRole::Client;
    m->SetTransport(tech, mTransport);
    if (!m->StartMatchSetup()) {
        OnFailed("the previous match was still being finished; try again");
        return;
    }
    mMatchSetUp = true;
    m->CreateMyParticipant(mTransport->LocalId(), "");
    mPhase = Phase::Open;
    mLastPing = GetWorld().Time().RealtimeSinceStartup();
    mLastPingEnd = mLastPing - PING_SECONDS;
    mPingWasRunning = false;
}

void NetSession::OnFailed(const std::string& text) {
    mPhase = Phase::Failed;
    mError = text;
    if (MP* m = MP::Instance(); m && mMatchSetUp && InMatch(*m)) m->LeaveMatch();
    mMatchSetUp = false;
    if (mTransport) mTransport->Close();
    mTransport.reset();
    mPeers.clear();
}

void NetSession::Reset() {
    mMatchSetUp = false;
    mPendingVariant = 0;
    mTransport.reset();
    mPeers.clear();
    mHelloSent = false;
}

void NetSession::Leave() {
    MP* m = MP::Instance();
    if (m && mMatchSetUp && InMatch(*m)) {
        // The goodbye goes out before the match is left; the transport closes with the leaving.
        if (MultiplayerCommunication* c = MultiplayerCommunication::Instance())
            c->SendMessageToAll(MultiplayerMessage::TYPE_BYE_MESSAGE, nullptr);
        m->LeaveMatch();
    }
    if (mTransport) mTransport->Close();
    Reset();
    mPhase = Phase::Idle;
    mStatus.clear();
    mError.clear();
}

void NetSession::StartMatch(int variant) {
    MP* m = MP::Instance();
    if (!m || !mMatchSetUp || !mHosting || m->state != MP::State::MatchSetup) return;
    if (mTransport) mTransport->SetAcceptingNewcomers(false);
    mPendingVariant = variant;
    TryStart();
}

void NetSession::TryStart() {
    MP* m = MP::Instance();
    MultiplayerCommunication* c = MultiplayerCommunication::Instance();
    if (mPendingVariant == 0 || !m || !c) return;
    if (m->state != MP::State::MatchSetup) {
        mPendingVariant = 0;
        return;
    }
    // A newcomer that has not yet been greeted would take the start for a message from a stranger
    // and miss it: the match starts once every hello is answered and confirmed.
    if (!c->LastMessageConfirmed() || c->MessageQueueCount() > 0 || c->PendingReceivedCount() > 0 ||
        c->ServerForwardPending() || c->ServerQueueCount() > 0)
        return;
    int variant = std::exchange(mPendingVariant, 0);
    m->OnChangeGameVariant(variant);
    // Online the variant choice has started the match already.
    if (mMedium == Medium::Lan) m->StartMatch();
}

std::string NetSession::PeerName(const Peer& p) const {
    if (MP* m = GetWorld().GetInstance<MP>())
        if (MultiplayerParticipant* known = m->GetParticipant(p.id); known && !known->name.empty()) return known->name;
    return p.name.empty() ? p.id : p.name;
}

void NetSession::Update() {
    if (!mTransport) return;
    MP* m = MP::Instance();
    MultiplayerCommunication* comm = MultiplayerCommunication::Instance();
    mTransport->Poll();
    for (const NetEvent& e : mTransport->TakeEvents()) {
        if (!mTransport) break;  // a failure closed the session part-way through the events
        switch (e.kind) {
            case NetEvent::Kind::Ready: OnReady(e); break;
            case NetEvent::Kind::Joined:
                if (!m || !mMatchSetUp || e.id.empty()) break;
                mPeers.erase(std::remove_if(mPeers.begin(), mPeers.end(), [&](const Peer& p) { return p.id == e.id; }), mPeers.end());
                mPeers.push_back({e.id, e.name});
                m->OnParticipantConnected(e.id, e.name);
                // A LAN client's first participant is the host, which answers its hello.
                if (mMedium == Medium::Lan && !mHosting && !mHelloSent) {
                    mHelloSent = true;
                    m->SendHelloMessage(e.id);
                }
                break;
            case NetEvent::Kind::Received:
                if (comm && mMatchSetUp && m && InMatch(*m)) comm->OnMessageReceived(e.id, e.text);
                break;
            case NetEvent::Kind::Left: {
                mPeers.erase(std::remove_if(mPeers.begin(), mPeers.end(), [&](const Peer& p) { return p.id == e.id; }), mPeers.end());
                if (m && mMatchSetUp) m->OnParticipantDisconnected(e.id);
                // Without its host a LAN client has no match, whatever the match's state.
                if (mMedium == Medium::Lan && !mHosting) OnFailed(e.text.empty() ? "the host left the match" : e.text);
                break;
            }
            case NetEvent::Kind::Failed: OnFailed(e.text); break;
        }
    }
    if (!mTransport || !m) return;
    // The match ended by itself (the host was lost, the player quit to the menu): the session too.
    if (mMatchSetUp && m->state == MP::State::StandBy) {
        mTransport->Close();
        Reset();
        if (mPhase != Phase::Failed) mPhase = Phase::Idle;
        return;
    }
    TryStart();
    bool problem = m->isConnectionProblemDialogActive();
    if (problem && !mProblemShown) ++mConnectionProblems;
    mProblemShown = problem;
    double now = GetWorld().Time().RealtimeSinceStartup();
    bool pinging = comm && comm->PingRunning();
    if (mPingWasRunning && !pinging) mLastPingEnd = now;
    mPingWasRunning = pinging;
    // Every 5 seconds, and never straight after a check that ran its full time: while a ping check
    // runs the confirmations' time-out stands still, and back-to-back checks on a dead link would
    // keep the connection-problem dialog and the repeats from ever coming.
    if (mMedium == Medium::Lan && mMatchSetUp && InMatch(*m) && m->ConnectedParticipantsCount() > 0 && comm &&
        !pinging && now - mLastPing >= PING_SECONDS && now - mLastPingEnd >= PING_SECONDS) {
        mLastPing = now;
        comm->StartPingConnectionCheck();
    }
}

}  // namespace multiplayer
