#include "multiplayer/MpFixture.h"

#include "multiplayer/FakeNet.h"
#include "multiplayer/net/NetSession.h"
#include "services/Prefs.h"

namespace {

using MP = multiplayer::Multiplayer;
using multiplayer::NetEvent;
using multiplayer::NetSession;
using Kind = NetEvent::Kind;

struct Session : MpFixture {
    std::shared_ptr<FakeNet> net = std::make_shared<FakeNet>();
    NetSession* session = nullptr;
    void SetUp() override {
        MpFixture::SetUp();
        session = &NetSession::Ensure(*world);
    }
    void Event(NetEvent e, int frames = 1) {
        net->pending.push_back(std::move(e));
        Frames(frames);
    }
    template <class F>
    void On(F f) {
        auto s = Scope();
        f();
    }
};

// The online path as the MQTT transport will drive it: creator, a peer joining, the start by the
// variant choice with the seats given, and a clean leave.
TEST_F(Session, OnlineCreatorDrivesTheMatchInOrder) {
    // The player's kept name goes to the transport before the match is created, for the presence.
    On([&] {
        services::Prefs::Save(MP::PREF_MY_PARTICIPANT_NAME, "Ann");
        session->Host(NetSession::Medium::Online, net, "K7QX2M");
    });
    EXPECT_EQ(net->calls, (std::vector<std::string>{"name Ann", "host K7QX2M"}));
    EXPECT_EQ(session->phase(), NetSession::Phase::Opening);
    EXPECT_EQ(m->state, MP::State::StandBy);
    Event({Kind::Ready, "", "", "K7QX2M"});
    EXPECT_EQ(session->phase(), NetSession::Phase::Open);
    EXPECT_EQ(session->status(), "K7QX2M");
    EXPECT_EQ(gc->gameType, game::GameType::Multiplayer);
    EXPECT_EQ(m->technology, MP::Technology::Online);
    EXPECT_EQ(m->communicationRole, MP::CommunicationRole::Server);
    EXPECT_EQ(m->communicationArchitecture, MP::CommunicationArchitecture::PeerToPeer);
    EXPECT_EQ(m->state, MP::State::MatchSetup);
    ASSERT_NE(m->MyParticipant(), nullptr);
    EXPECT_EQ(m->MyParticipant()->id, "me-1");

    Event({Kind::Joined, "peer-9", "Bob", ""});
    ASSERT_EQ(m->Participants().size(), 1u);
    EXPECT_EQ(m->Participants()[0]->name, "Bob");
    ASSERT_EQ(session->peers().size(), 1u);
    // Texts reach the delivery layer in the frame: a rename from the peer.
    Event({Kind::Received, "peer-9", "", Msg({{"_i", "1"}, {"_t", "10"}, {"pi", "peer-9"}, {"pn", "Robert"}})}, 2);
    EXPECT_EQ(m->Participants()[0]->name, "Robert");
    EXPECT_EQ(session->PeerName(session->peers()[0]), "Robert");
    EXPECT_EQ(net->CountType(0), 1u);  // its confirmation went back through the transport

    On([&] { session->StartMatch(4); });
    Frames(1);
    EXPECT_EQ(m->state, MP::State::Connected);
    EXPECT_EQ(m->MyParticipant()->selectedPlayerId, 1);
    EXPECT_EQ(m->Participants()[0]->selectedPlayerId, 2);
    EXPECT_EQ(net->calls.back(), "accepting 0");

    size_t closes = std::count(net->calls.begin(), net->calls.end(), "close");
    On([&] { session->Leave(); });
    Frames(3);
    EXPECT_EQ(m->state, MP::State::StandBy);
    EXPECT_EQ(session->phase(), NetSession::Phase::Idle);
    EXPECT_GT(std::count(net->calls.begin(), net->calls.end(), "close"), static_cast<long>(closes));
}

TEST_F(Session, AMissingMediumIsSaidInWords) {
    On([&] { session->Host(NetSession::Medium::Online, nullptr); });
    EXPECT_EQ(session->phase(), NetSession::Phase::Failed);
    EXPECT_EQ(session->error(), "Online play is not available in this build.");
    EXPECT_EQ(m->state, MP::State::StandBy);
}

// A LAN client: hello to the host once it stands, pings every five seconds, and without its host
// no match.
TEST_F(Session, LanClientGreetsPingsAndLeavesWithItsHost) {
    net->localId = "02:00:00:00:00:00";
    On([&] { session->Join(NetSession::Medium::Lan, net, "10.0.0.5:41952"); });
    EXPECT_EQ(net->calls, (std::vector<std::string>{"name ", "join 10.0.0.5:41952"}));
    Event({Kind::Ready, "", "", "connected"});
    EXPECT_EQ(m->technology, MP::Technology::Wifi);
    EXPECT_EQ(m->communicationRole, MP::CommunicationRole::Client);
    Event({Kind::Joined, "host", "", ""});
    ASSERT_EQ(net->CountType(1), 1u);
    EXPECT_EQ(net->sent.back().first, std::vector<std::string>{"host"});
    // The host's hello names this device.
    Event({Kind::Received, "host", "",
           Msg({{"_i", "0"}, {"_t", "1"}, {"pi", "host"}, {"pn", "Ann"}, {"plmi", "0"}, {"ypi", "p1"}})},
          2);
    EXPECT_EQ(m->MyParticipant()->id, "p1");
    EXPECT_TRUE(m->MyIdChecked);
    EXPECT_EQ(net->CountType(3), 0u);
    Frames(60);  // six seconds at 0.1 s a frame
    EXPECT_GE(net->CountType(3), 1u);

    Event({Kind::Left, "host", "", "the connection to the host was lost"}, 3);
    EXPECT_EQ(session->phase(), NetSession::Phase::Failed);
    EXPECT_EQ(session->error(), "the connection to the host was lost");
    EXPECT_EQ(m->state, MP::State::StandBy);
}

// A host that answers nothing, neither pings nor messages: the pings keep a gap between checks, so
// the confirmation's time-out still runs out, the connection-problem dialog shows and the message
// is repeated (back-to-back pings would hold the time-out for good).
TEST_F(Session, ADeadLinkStillBringsTheConnectionProblemDialog) {
    net->localId = "02:00:00:00:00:00";
    On([&] { session->Join(NetSession::Medium::Lan, net, "10.0.0.5:41952"); });
    Event({Kind::Ready, "", "", "connected"});
    Event({Kind::Joined, "host", "", ""});
    Event({Kind::Received, "host", "",
           Msg({{"_i", "0"}, {"_t", "1"}, {"pi", "host"}, {"pn", "Ann"}, {"plmi", "0"}, {"ypi", "p1"}})},
          2);
    // The client's own hello waits for a confirmation that never comes.
    ASSERT_EQ(net->CountType(1), 1u);
    EXPECT_FALSE(comm->LastMessageConfirmed());
    Frames(250);  // 25 seconds
    EXPECT_GE(net->CountType(3), 2u);
    EXPECT_TRUE(m->isConnectionProblemDialogActive());
    EXPECT_GE(net->CountType(1), 2u);
    EXPECT_EQ(session->connectionProblems(), 1);
}

TEST_F(Session, AFailedJoinLeavesNothingBehind) {
    On([&] { session->Join(NetSession::Medium::Lan, net, "x"); });
    Event({Kind::Failed, "", "", "refused: nobody is hosting a game at that address and port"});
    EXPECT_EQ(session->phase(), NetSession::Phase::Failed);
    EXPECT_EQ(session->error().rfind("refused", 0), 0u);
    EXPECT_EQ(m->state, MP::State::StandBy);
    EXPECT_EQ(net->calls.back(), "close");
    EXPECT_EQ(session->transport(), nullptr);
}

// A LAN host starts only once a newcomer's hello is answered and confirmed, so the newcomer
// never takes the start for a stranger's message.
TEST_F(Session, LanHostStartWaitsForTheNewcomersGreeting) {
    net->localId = "host";
    On([&] { session->Host(NetSession::Medium::Lan, net); });
    Event({Kind::Ready, "", "", "port 41952"});
    Event({Kind::Joined, "p1", "Bob", ""}, 0);
    // The hello comes in the same frame as the connection; the start is pressed at once.
    Event({Kind::Received, "p1", "", Msg({{"_i", "0"}, {"_t", "1"}, {"_mf", "02:00:00:00:00:00"}, {"pi", "x"}, {"pn", "Bob"}, {"plmi", "0"}, {"ypi", "host"}})});
    On([&] { session->StartMatch(4); });
    Frames(3);
    EXPECT_TRUE(session->StartPending());
    EXPECT_EQ(m->state, MP::State::MatchSetup);
    // The client confirms the host's hello and what followed it; then the match starts.
    for (int i = 0; i < 10 && session->StartPending(); ++i) {
        Receive("p1", Msg({{"_t", "0"}, {"_i", "0"}, {"_mt", "host"}}), 2);
    }
    EXPECT_FALSE(session->StartPending());
    EXPECT_EQ(m->state, MP::State::Connected);
}

}  // namespace
