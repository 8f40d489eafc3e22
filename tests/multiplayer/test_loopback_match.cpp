/*
 * Plays complete matches between several simulated devices joined by a loopback network and checks
 * that they all finish with the same picture and seats. MatchHarness owns the devices and the
 * network and advances them, while each test row picks the number of devices, the technology, the
 * game variant and how badly the network behaves. The stages build on each other: set-up, seats,
 * readiness, a game to its end and then a rematch on the same harness.
 */
#include <gtest/gtest.h>

#include "multiplayer/MultiplayerMessage.h"
#include "multiplayer/MatchHarness.h"

namespace {

using MP = multiplayer::Multiplayer;

// One row of the table. The last three values go to the harness together as its network
// conditions; zeros mean nothing is dropped, doubled or delayed.
struct Case {
    const char* name;
    int devices;
    MP::Technology technology;
    int variant;
    double drop, duplicate;
    int delay;
};

// Becomes the suffix of the test's name, so it must be unique and use only letters, digits and
// underscores.
std::string Name(const ::testing::TestParamInfo<Case>& i) { return i.param.name; }

class LoopbackMatch : public ::testing::TestWithParam<Case> {};

// A whole match: set-up, seats, readiness, a game played to its end, a rematch played to its end.
// Every device must end with the same board, result and seats, lossy network or not.
TEST_P(LoopbackMatch, EveryDeviceEndsTheSame) {
    const Case& c = GetParam();
    MatchHarness h(c.devices, c.technology, 1234, {c.drop, c.duplicate, c.delay});
    h.SetUp(c.variant);
    h.TakeSeats();
    // Comparing each device with device 0 is enough to show that all agree. A difference in seats
    // stops the test here, before it could surface as a puzzling difference in the boards.
    for (size_t i = 1; i < h.devices.size(); ++i) ASSERT_EQ(h.Seats(i), h.Seats(0));
    h.AllReady();
    ASSERT_TRUE(h.RunUntil([&] { return h.Game(0).gameState == game::GameState::Running; }, 5000));
    ASSERT_TRUE(h.PlayToEnd(400000)) << "frames " << h.frames;
    int moves = 0;
    for (auto& d : h.devices) moves += d.moves;
    for (size_t i = 1; i < h.devices.size(); ++i) {
        EXPECT_EQ(h.Picture(i), h.Picture(0)) << h.devices[i].id;
        EXPECT_EQ(h.Seats(i), h.Seats(0));
    }
    // Equal pictures would prove little if hardly anything had been played.
    EXPECT_GT(moves, 4);

    // Every device asks for the rematch, each within its own scope through On.
    for (size_t i = 0; i < h.devices.size(); ++i) h.On(i, [&] { h.Match(i).RematchRequest(); });
    ASSERT_TRUE(h.PlayToEnd(400000)) << "rematch, frames " << h.frames;
    for (size_t i = 1; i < h.devices.size(); ++i) EXPECT_EQ(h.Picture(i), h.Picture(0)) << h.devices[i].id;
    for (size_t i = 0; i < h.devices.size(); ++i) {
        // No device may have refused a move in either game, since a refusal means that its board
        // had drifted from the sender's.
        EXPECT_EQ(h.Reports(i, "move-not-allowed"), 0u) << h.devices[i].id;
        EXPECT_EQ(h.Match(i).state, MP::State::Connected);
    }
    // The moves were summed before the rematch, while the frames and network figures are read
    // after it.
    std::printf("[ figures  ] %s: %d moves in %ld frames; %llu deliveries, %llu dropped, %llu doubled\n", c.name, moves,
                h.frames, static_cast<unsigned long long>(h.net.GetStats().posted),
                static_cast<unsigned long long>(h.net.GetStats().dropped),
                static_cast<unsigned long long>(h.net.GetStats().duplicated));
}

// The lossy rows cover Wifi and Online with two, three and four devices each, at a drop of 0.2, a
// duplicate of 0.05 and a delay of 3.
INSTANTIATE_TEST_SUITE_P(Matches, LoopbackMatch,
                         ::testing::Values(Case{"Wifi2", 2, MP::Technology::Wifi, 1, 0, 0, 0},
                                           Case{"Wifi3", 3, MP::Technology::Wifi, 11, 0, 0, 0},
                                           Case{"Wifi4", 4, MP::Technology::Wifi, 12, 0, 0, 0},
                                           Case{"Bluetooth2", 2, MP::Technology::Bluetooth, 5, 0, 0, 0},
                                           Case{"Online2", 2, MP::Technology::Online, 2, 0, 0, 0},
                                           Case{"Online3", 3, MP::Technology::Online, 13, 0, 0, 0},
                                           Case{"Online4", 4, MP::Technology::Online, 11, 0, 0, 0},
                                           Case{"Wifi2Lossy", 2, MP::Technology::Wifi, 1, 0.2, 0.05, 3},
                                           Case{"Wifi4Lossy", 4, MP::Technology::Wifi, 11, 0.2, 0.05, 3},
                                           Case{"Wifi3Lossy", 3, MP::Technology::Wifi, 13, 0.2, 0.05, 3},
                                           Case{"Online2Lossy", 2, MP::Technology::Online, 3, 0.2, 0.05, 3},
                                           Case{"Online3Lossy", 3, MP::Technology::Online, 12, 0.2, 0.05, 3},
                                           Case{"Online4Lossy", 4, MP::Technology::Online, 13, 0.2, 0.05, 3}),
                         Name);

}  // namespace
