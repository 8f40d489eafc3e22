// Separate dotjump processes play matches over TCP on 127.0.0.1; every process must end with the
// same board, and a client killed mid-game leaves the others playing on.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <map>
#include <string>

#include "ProcessMatch.h"
#include "multiplayer/Loopback.h"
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
    // The two clients may reach the host in either order: look them up by name.
    Json host = LastDump(0);
    const Json& participants = host["multiplayer"]["participants"];
    ASSERT_EQ(participants.size(), 2u);
    std::map<std::string, std::string> status;
    for (const Json& p : participants) status[p["name"].get<std::string>()] = p["status"].get<std::string>();
    EXPECT_EQ(status["C3"], "Disconnected");
    EXPECT_EQ(status["C2"], "Connected");
    EXPECT_EQ(host["transport"]["peers"].size(), 1u);
}

// Strangers knock on the host's port while the game runs: garbage, a length of 2^32 - 1, half a
// frame and then silence, and a thousand connections that say nothing. The host closes them and
// the two players end the same as ever.
TEST_F(LanMatch, StrangersAtTheHostChangeNothing) {
    Start("host", Script({"Ann", Host(), 1, 4}));
    WaitListening();
    Start("bob", Script({"Bob", Join()}));
    for (size_t i : {0, 1}) ASSERT_TRUE(WaitForDumps(i, 1, 60)) << Outputs();
    auto connect = [&] { return loopback::Connect(port); };
    const std::string greeting = std::string("dotjump") + '\x01';
    std::vector<std::string> strangers = {"GET / HTTP/1.0\r\n\r\n", greeting + std::string("\xff\xff\xff\xff", 4) + "xyz",
                                          greeting + std::string("\x00\x00\x01\x00", 4) + "<m>"};
    std::vector<int> open;
    for (const std::string& bytes : strangers) {
        int fd = connect();
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
        open.push_back(fd);
    }
    for (int i = 0; i < 1000; ++i) {
        int fd = connect();
        if (fd >= 0) ::close(fd);
    }
    WaitAll(240);
    for (int fd : open) ::close(fd);
    ExpectSameEnd({0, 1});
    EXPECT_EQ(LastDump(0)["transport"]["peers"].size(), 1u);
}

}  // namespace
