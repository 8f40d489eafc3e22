// Separate dotjump processes play matches over TCP on 127.0.0.1; every process must end with the
// same board, and a client killed mid-game leaves the others playing on.
#include "ProcessMatch.h"

#include "multiplayer/MqttBroker.h"

namespace {

struct LanMatch : ProcessMatch {
    int port = MqttBroker::FreePort();
    std::string Join() const { return "net join 127.0.0.1:" + std::to_string(port); }
    std::string Host() const { return "net host " + std::to_string(port); }
    void WaitListening() {
        for (int i = 0; i < 500 && !MqttBroker::Listening(port); ++i) Sleep(0.01);
    }
};

TEST_F(LanMatch, TwoProcessesPlayTwoSeatsToTheEnd) {
    Start("host", Script({"Ann", Host(), 1, 4}));
    WaitListening();
    Start("bob", Script({"Bob", Join()}));
    WaitAll(240);
    ExpectSameEnd({0, 1});
    Json host = LastDump(0), bob = LastDump(1);
    EXPECT_EQ(host["transport"]["kind"], "lan");
    EXPECT_EQ(host["transport"]["listeningPort"], port);
    EXPECT_EQ(bob["transport"]["localId"], "p1");
    EXPECT_EQ(bob["multiplayer"]["me"]["name"], "Bob");
    EXPECT_EQ(host["multiplayer"]["participants"][0]["name"], "Bob");
    EXPECT_EQ(host["game"]["seats"]["2"]["name"], "Bob");
    EXPECT_EQ(bob["game"]["seats"]["1"]["name"], "Ann");
    EXPECT_GT(host["transport"]["bytesIn"].get<long>(), 100);
    EXPECT_GT(bob["transport"]["bytesOut"].get<long>(), 100);
}

TEST_F(LanMatch, FourProcessesPlayFourSeatsToTheEnd) {
    Start("host", Script({"Ann", Host(), 3, 13, 1}));
    WaitListening();
    // Close together, so that the host greets one while the next is already knocking.
    for (int seat = 2; seat <= 4; ++seat) {
        // (append: GCC 12 warns falsely about "c" + std::string)
        std::string n = std::to_string(seat);
        Start(std::string("c").append(n), Script({std::string("C").append(n), Join(), 0, 0, seat}));
        Sleep(0.1);
    }
    WaitAll(280);
    ExpectSameEnd({0, 1, 2, 3});
    Json host = LastDump(0);
    for (std::string seat : {"2", "3", "4"}) EXPECT_EQ(host["game"]["seats"][seat]["name"], std::string("C").append(seat));
}

// A client killed a few moves into the game: the others see it leave, its seat stops playing, and
// the two left play to the end and agree.
TEST_F(LanMatch, AClientKilledMidGameLeavesTheOthersAgreeing) {
    // The two left wait to be told, as the toast shows it.
    const std::string told = "until toast.text=\"C3 has left\" 60\n";
    Start("host", Script({"Ann", Host(), 2, 13, 1, 200, told}));
    WaitListening();
    Start("c2", Script({"C2", Join(), 0, 0, 2, 200, told}));
    Sleep(0.2);
    size_t victim = Start("c3", Script({"C3", Join(), 0, 0, 3}));
    ASSERT_TRUE(WaitForDumps(victim, 1, 60)) << Outputs();
    Sleep(2);  // a few moves
    Kill(processes[victim]);
    WaitAll(240);
    ExpectSameEnd({0, 1});
    for (size_t i : {0, 1}) {
        Json d = LastDump(i);
        EXPECT_FALSE(d["game"]["seats"]["3"]["playing"].get<bool>()) << processes[i].name;
        EXPECT_EQ(d["game"]["seats"]["3"]["name"], "C3");
    }
    Json host = LastDump(0);
    ASSERT_EQ(host["multiplayer"]["participants"].size(), 2u);
    EXPECT_EQ(host["multiplayer"]["participants"][1]["name"], "C3");
    EXPECT_EQ(host["multiplayer"]["participants"][1]["status"], "Disconnected");
    EXPECT_EQ(host["transport"]["peers"].size(), 1u);
}

}  // namespace
