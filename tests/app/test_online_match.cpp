// Two separate dotjump processes play an online match through a real Mosquitto broker that the
// test starts on a free 127.0.0.1 port; garbage on the match's topics and a restart of the broker
// in the middle of the game change nothing of the end.
#include <mosquitto.h>

#include "ProcessMatch.h"
#include "multiplayer/MqttBroker.h"

namespace {

struct OnlineMatch : ProcessMatch {
    static constexpr const char* CODE = "K7QX2M";
    std::unique_ptr<MqttBroker> broker;

    void SetUp() override {
        ProcessMatch::SetUp();
        if (!MqttBroker::Available()) GTEST_SKIP() << "no broker at " << MqttBroker::BINARY << " (scripts/install-deps installs it)";
        broker = std::make_unique<MqttBroker>();
        ASSERT_TRUE(broker->Start()) << broker->Log();
        extraArgs = {"--setting", "mqtt_host=127.0.0.1", "--setting", "mqtt_port=" + std::to_string(broker->Port())};
    }
    // The creator and the one who joins; the match gives them seats 1 and 2.
    void StartBoth(int variant) {
        Start("ann", Script({"Ann", std::string("net online create ") + CODE, 1, variant}));
        Start("bob", Script({"Bob", std::string("net online join ") + CODE}));
    }
    // Waits until both print the dump of a running game, then a little more for some moves.
    void WaitPlaying() {
        for (size_t i : {0, 1}) ASSERT_TRUE(WaitForDumps(i, 1, 60)) << Outputs();
        Sleep(1.5);
        // Still playing: the end's dump is not there yet.
        for (size_t i : {0, 1}) ASSERT_EQ(Dumps(i).size(), 1u) << processes[i].name;
    }
};

TEST_F(OnlineMatch, TwoProcessesPlayToTheEndThroughTheBroker) {
    StartBoth(4);
    WaitAll(240);
    ExpectSameEnd({0, 1});
    Json ann = LastDump(0), bob = LastDump(1);
    EXPECT_EQ(ann["transport"]["kind"], "online");
    EXPECT_EQ(ann["transport"]["joinCode"], CODE);
    EXPECT_EQ(ann["multiplayer"]["me"]["selectedPlayerId"], 1);
    EXPECT_EQ(bob["multiplayer"]["me"]["selectedPlayerId"], 2);
    // The names came with the presence and the match's own messages.
    EXPECT_EQ(ann["multiplayer"]["participants"][0]["name"], "Bob");
    EXPECT_EQ(bob["multiplayer"]["participants"][0]["name"], "Ann");
    EXPECT_EQ(ann["transport"]["peers"][0]["name"], "Bob");
    EXPECT_GT(ann["transport"]["bytesOut"].get<long>(), 100);
}

// An outsider publishes garbage on the match's topics in the creator's name while the game runs:
// it is dropped, and the two end the same as ever.
TEST_F(OnlineMatch, GarbageOnTheMatchTopicChangesNothing) {
    StartBoth(4);
    WaitPlaying();
    std::string annId = Dumps(0)[0]["transport"]["localId"], bobId = Dumps(1)[0]["transport"]["localId"];
    mosquitto_lib_init();
    mosquitto* outsider = mosquitto_new(nullptr, true, nullptr);
    ASSERT_EQ(mosquitto_connect(outsider, "127.0.0.1", broker->Port(), 10), MOSQ_ERR_SUCCESS);
    const std::string match = std::string("dotjump/v1/match/") + CODE;
    const std::vector<std::string> payloads = {
        "not xml <", std::string("\xff\xfe\x00\x01", 4), std::string(70 * 1024, '<'), "<m><_t>abc</_t></m>",
        "<m><_i>1</_i></m>", "<m><_i>x</_i><_t>31</_t><mpli>1</mpli><mpi>1</mpi><mp>0</mp></m>", ""};
    for (const std::string& topic : {match + "/all/" + annId, match + "/to/" + bobId + "/" + annId, match + "/all/zzzzzzzzzzzz"})
        for (const std::string& p : payloads)
            EXPECT_EQ(mosquitto_publish(outsider, nullptr, topic.c_str(), static_cast<int>(p.size()), p.data(), 1, false),
                      MOSQ_ERR_SUCCESS);
    for (int i = 0; i < 50; ++i) mosquitto_loop(outsider, 20, 1);
    mosquitto_disconnect(outsider);
    mosquitto_destroy(outsider);
    mosquitto_lib_cleanup();
    WaitAll(240);
    ExpectSameEnd({0, 1});
    // Still both in the match, nobody left.
    for (size_t i : {0, 1}) {
        Json d = LastDump(i);
        EXPECT_EQ(d["multiplayer"]["participants"].size(), 1u);
        EXPECT_EQ(d["multiplayer"]["participants"][0]["status"], "Connected");
    }
}

// The broker goes away for a few seconds mid-game and comes back on the same port: both reconnect,
// the delivery layer repeats what the outage swallowed, and the game goes on to the same end.
TEST_F(OnlineMatch, ABrokerRestartMidGameLosesNothing) {
    StartBoth(4);
    WaitPlaying();
    broker->Stop();
    Sleep(3);
    ASSERT_TRUE(broker->Start()) << broker->Log();
    WaitAll(240);
    ExpectSameEnd({0, 1});
    for (size_t i : {0, 1}) {
        Json d = LastDump(i);
        EXPECT_EQ(d["multiplayer"]["participants"][0]["status"], "Connected") << processes[i].name;
        EXPECT_EQ(d["transport"]["phase"], "Open") << processes[i].name;
    }
}

}  // namespace
