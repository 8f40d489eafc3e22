// Several clients joining a host at nearly the same moment: the host greets each while relaying
// what the others say, and a newcomer it has not greeted yet must not hold up the relays.
#include <gtest/gtest.h>

#include "multiplayer/MatchHarness.h"

namespace {

using MP = multiplayer::Multiplayer;

struct Rush {
    const char* name;
    int gapFrames;  // frames between one client's hello and the next one's
    double drop;
};

std::string Name(const ::testing::TestParamInfo<Rush>& i) { return i.param.name; }

class JoinRush : public ::testing::TestWithParam<Rush> {};

TEST_P(JoinRush, EveryClientIsGreetedAndTheMatchStarts) {
    const Rush& r = GetParam();
    MatchHarness h(4, MP::Technology::Wifi, 99, {r.drop, 0, r.drop > 0 ? 2 : 0});
    for (size_t i = 0; i < h.devices.size(); ++i)
        h.On(i, [&] {
            h.Game(i).gameType = game::GameType::Multiplayer;
            h.Match(i).technology = MP::Technology::Wifi;
            h.Match(i).communicationRole = i == 0 ? MP::CommunicationRole::Server : MP::CommunicationRole::Client;
            ASSERT_TRUE(h.Match(i).StartMatchSetup());
            h.Match(i).CreateMyParticipant(h.devices[i].id, "Player " + h.devices[i].id);
        });
    for (size_t i = 1; i < h.devices.size(); ++i) {
        h.net.Link(h.devices[0].id, h.devices[i].id);
        // The host learns a newcomer with its name, as a LAN host does from the hello that admits it.
        h.On(0, [&] { h.Match(0).OnParticipantConnected(h.devices[i].id, "Player " + h.devices[i].id); });
        h.On(i, [&] {
            h.Match(i).OnParticipantConnected(h.devices[0].id, "");
            h.Match(i).SendHelloMessage(h.devices[0].id);
        });
        for (int f = 0; f < r.gapFrames; ++f) h.Step();
    }
    // Five minutes of game time cover many rounds of repeats; a stuck device shows its state.
    bool settled = h.Settle(6000);
    for (size_t i = 0; i < h.devices.size() && !settled; ++i)
        h.On(i, [&] { ADD_FAILURE() << h.devices[i].id << ":\n" << h.Match(i).GetStatusInformation(); });
    ASSERT_TRUE(settled) << "the joining never settled";
    for (size_t i = 1; i < h.devices.size(); ++i) {
        EXPECT_TRUE(h.Match(i).MyIdChecked) << h.devices[i].id;
        EXPECT_EQ(h.Match(i).ConnectedParticipantsCount(), 3) << h.devices[i].id;
        for (const auto& p : h.Match(i).Participants()) EXPECT_EQ(p->name, "Player " + p->id) << h.devices[i].id;
    }
    h.On(0, [&] { h.Match(0).OnChangeGameVariant(13); });
    ASSERT_TRUE(h.Settle(6000));
    h.On(0, [&] { h.Match(0).StartMatch(); });
    ASSERT_TRUE(h.Settle(6000));
    for (size_t i = 0; i < h.devices.size(); ++i) {
        EXPECT_EQ(h.Match(i).state, MP::State::Connected) << h.devices[i].id;
        EXPECT_EQ(h.Game(i).GameVariant, 13) << h.devices[i].id;
        EXPECT_EQ(h.Reports(i, "messageConfirmation"), 0u) << h.devices[i].id;
    }
}

INSTANTIATE_TEST_SUITE_P(Joins, JoinRush,
                         ::testing::Values(Rush{"AllAtOnce", 0, 0}, Rush{"OneFrameApart", 1, 0}, Rush{"FramesApart", 4, 0},
                                           Rush{"FramesApartLossy", 3, 0.2}),
                         Name);

}  // namespace
