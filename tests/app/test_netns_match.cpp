// A LAN match between two processes in a network namespace of the test's own making, through a
// lossy network and a partition: TCP, the confirmations, the repeats and the connection-problem
// dialog carry the game through, and both end the same. Needs root and iproute2 (and netem in the
// kernel, or nftables); skipped with the reason otherwise.
#include <cstdlib>

#include "ProcessMatch.h"

namespace {

bool Shell(const std::string& line) { return std::system((line + " >/dev/null 2>&1").c_str()) == 0; }

struct NetnsMatch : ProcessMatch {
    std::string ns = "dotjump" + std::to_string(::getpid());
    bool made = false;
    const int port = 47000 + ::getpid() % 1000;

    void SetUp() override {
        ProcessMatch::SetUp();
        if (::geteuid() != 0) GTEST_SKIP() << "network namespaces need root";
        if (!Shell("ip netns add " + ns)) GTEST_SKIP() << "ip netns is not available here (iproute2, or the right to make namespaces)";
        made = true;
        ASSERT_TRUE(Shell(In("ip link set lo up")));
        if (!CanDrop()) GTEST_SKIP() << "neither tc netem nor nft can drop packets here";
        prefix = {"ip", "netns", "exec", ns};
    }
    void TearDown() override {
        ProcessMatch::TearDown();
        if (made) Shell("ip netns del " + ns);
    }
    std::string In(const std::string& command) const { return "ip netns exec " + ns + " " + command; }

    // Drops `percent` of every packet on the namespace's loopback, both ways (100: a partition).
    // netem where the kernel has it, else an nftables rule with a random number per packet.
    bool Drop(int percent) {
        Heal();
        if (Shell(In("tc qdisc add dev lo root netem loss " + std::to_string(percent) + "%"))) return true;
        return Shell(In("nft add table inet dotjump_fault")) &&
               Shell(In("nft add chain inet dotjump_fault out '{ type filter hook output priority 0 ; }'")) &&
               Shell(In("nft add rule inet dotjump_fault out " +
                        (percent >= 100 ? std::string() : "numgen random mod 100 '<' " + std::to_string(percent) + " ") + "drop"));
    }
    void Heal() {
        Shell(In("tc qdisc del dev lo root"));
        Shell(In("nft delete table inet dotjump_fault"));
    }
    bool CanDrop() {
        bool ok = Drop(1);
        Heal();
        return ok;
    }

    void StartPair() {
        Start("host", Script({"Ann", "net host " + std::to_string(port), 1, 4}));
        Sleep(1);  // listening by then; the client's join does not wait for it
        Start("bob", Script({"Bob", "net join 127.0.0.1:" + std::to_string(port)}));
        for (size_t i : {0, 1}) ASSERT_TRUE(WaitForDumps(i, 1, 60)) << Outputs();
        Sleep(1);
        for (size_t i : {0, 1}) ASSERT_EQ(Dumps(i).size(), 1u) << processes[i].name << " had ended already";
    }
};

TEST_F(NetnsMatch, ThirtyPercentLossForTwentySeconds) {
    StartPair();
    ASSERT_TRUE(Drop(30));
    Sleep(20);
    Heal();
    WaitAll(150);
    ExpectSameEnd({0, 1});
}

TEST_F(NetnsMatch, ATenSecondPartitionBetweenHostAndClient) {
    StartPair();
    ASSERT_TRUE(Drop(100));
    Sleep(10);
    Heal();
    WaitAll(150);
    ExpectSameEnd({0, 1});
    // Nobody was taken for lost: three pings in a row went unanswered at most twice. The one
    // waiting for a confirmation through the partition was shown the connection-problem dialog,
    // and it is gone again.
    int problems = 0;
    for (size_t i : {0, 1}) {
        Json d = LastDump(i);
        EXPECT_EQ(d["multiplayer"]["participants"][0]["status"], "Connected") << processes[i].name;
        EXPECT_TRUE(d["multiplayer"]["dialogs"]["connectionProblem"].is_null()) << processes[i].name;
        problems += d["transport"]["connectionProblems"].get<int>();
    }
    EXPECT_GE(problems, 1);
}

}  // namespace
