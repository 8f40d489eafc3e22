// dotjump-cli perft as a user runs it: the output format, the exit status and the messages for
// arguments that make no sense. The counts themselves are checked against an independent model in
// the rules tests.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

#include "app/CliRun.h"

namespace {

// The tests run perft through RunCli and check the text it prints. Small counts are compared with
// literal numbers, while time and speed are matched by shape only. The --divide output is read
// line by line and added up, then compared with its own total and with a plain run. Refused
// arguments form a table of parameters, each run as a test of its own.
TEST(CliPerft, PrintsEveryDepthThenTheTotals) {
    CliRun run = RunCli("perft --variant 1 --depth 3");
    ASSERT_EQ(run.status, 0) << run.output;
    // The node total adds up all depths: 9 + 69 + 783 = 861.
    std::regex expected(
        "depth 1: 9\n"
        "depth 2: 69\n"
        "depth 3: 783\n"
        "nodes 861 time [0-9]+\\.[0-9]{3} nps [0-9]+\n");
    EXPECT_TRUE(std::regex_match(run.output, expected)) << run.output;
}

TEST(CliPerft, RuleOptionsAndSeatsAreApplied) {
    // Seats 1 and 3 face each other across the round board; without seats 2 and 4 their points are
    // free, so seat 1 has 7 first actions instead of 3.
    CliRun all = RunCli("perft --variant 13 --depth 2");
    CliRun two = RunCli(
        "perft --variant 13 --depth 2 --seats 1,3 --alternation 0 --multiple-capture off --forfeiture on");
    ASSERT_EQ(all.status, 0) << all.output;
    ASSERT_EQ(two.status, 0) << two.output;
    // rfind with position 0 can match only at the very start, so this is a "starts with" test.
    EXPECT_EQ(all.output.rfind("depth 1: 3\n", 0), 0u) << all.output;
    // Cut before the "nodes" line: its time and speed change from run to run and would make the
    // two texts differ even if the counts were equal.
    EXPECT_NE(all.output.substr(0, all.output.find("nodes")), two.output.substr(0, two.output.find("nodes")));
    EXPECT_EQ(two.output.rfind("depth 1: 7\n", 0), 0u) << two.output;
}

TEST(CliPerft, DivideCountsUnderEachFirstActionAddUpToTheDepth) {
    // A total of 0 means that no literal is given and the comparison with it is skipped. At depth
    // 1 each first action counts once, so 9 actions give a total of 9.
    const struct {
        const char* arguments;
        int actions;
        unsigned long long total;
    } cases[] = {
        {"perft --variant 1 --depth 3 --divide", 9, 783},
        {"perft --variant 1 --depth 1 --divide", 9, 9},
        {"perft --variant 13 --depth 2 --seats 1,3 --divide", 7, 0},  // total read from plain perft
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        CliRun run = RunCli(c.arguments);
        ASSERT_EQ(run.status, 0) << run.output;
        std::istringstream lines(run.output);
        std::regex line("piece ([0-9]+) -> ([0-9]+): ([0-9]+)");
        std::regex last("actions ([0-9]+) total ([0-9]+)");
        unsigned long long sum = 0;
        int count = 0;
        std::smatch m;
        std::string text;
        bool ended = false;
        while (std::getline(lines, text)) {
            if (std::regex_match(text, m, line)) {
                // The totals line must come after the last action line, otherwise it would be
                // compared with an unfinished sum.
                ASSERT_FALSE(ended);
                sum += std::stoull(m[3]);
                ++count;
            } else {
                ASSERT_TRUE(std::regex_match(text, m, last)) << text;
                EXPECT_EQ(std::stoi(m[1]), c.actions);
                EXPECT_EQ(std::stoull(m[2]), sum);
                ended = true;
            }
        }
        // Without this, output that lacks the totals line would pass, as the comparison with the
        // printed total happens only when that line is read.
        EXPECT_TRUE(ended);
        EXPECT_EQ(count, c.actions);
        if (c.total != 0) {
            EXPECT_EQ(sum, c.total);
        }
    }
    // Supplies the total left open in the third case: the plain depth 2 count must equal the total
    // printed by --divide.
    CliRun plain = RunCli("perft --variant 13 --depth 2 --seats 1,3");
    CliRun divided = RunCli("perft --variant 13 --depth 2 --seats 1,3 --divide");
    std::smatch m;
    std::regex depth2("depth 2: ([0-9]+)");
    std::regex total("total ([0-9]+)");
    ASSERT_TRUE(std::regex_search(plain.output, m, depth2)) << plain.output;
    // Copied out because the next search overwrites m.
    std::string expected = m[1];
    ASSERT_TRUE(std::regex_search(divided.output, m, total)) << divided.output;
    EXPECT_EQ(std::string(m[1]), expected);
}

TEST(CliPerft, HelpExitsZero) {
    CliRun run = RunCli("perft --help");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("--variant"), std::string::npos);
    EXPECT_NE(run.output.find("--seats"), std::string::npos);
}

// One row of refused arguments. The name becomes part of the test's name, so it must be unique in
// the table and hold only letters and digits, as GoogleTest requires.
struct BadArguments {
    const char* name;
    const char* arguments;
    const char* message;  // part of the message on stderr
};

class CliPerftRejects : public ::testing::TestWithParam<BadArguments> {};

TEST_P(CliPerftRejects, WithStatus2AndAMessage) {
    CliRun run = RunCli(std::string("perft ") + GetParam().arguments);
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find(GetParam().message), std::string::npos) << run.output;
    // The refusal has to come before any counting, so not even the first depth may be printed.
    EXPECT_EQ(run.output.find("depth 1:"), std::string::npos) << run.output;
}

// The lambda names each test after its row, for example
// Arguments/CliPerftRejects.WithStatus2AndAMessage/SeatTwice, instead of a bare index. The two
// depth rows stop at "and", so the upper limit can change without touching them. Seat 3 is refused
// here for variant 1, though variant 13 accepts it above.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CliPerftRejects,
    ::testing::Values(
        BadArguments{"UnknownVariant", "--variant 7 --depth 2", "unknown variant 7"},
        BadArguments{"CustomVariant", "--variant 0 --depth 2", "unknown variant 0"},
        BadArguments{"DepthZero", "--variant 1 --depth 0", "depth must be between 1 and"},
        BadArguments{"DepthAbsurd", "--variant 1 --depth 1000", "depth must be between 1 and"},
        BadArguments{"NotANumber", "--variant one --depth 2", "--variant"},
        BadArguments{"MissingDepth", "--variant 1", "--depth"},
        BadArguments{"OneSeat", "--variant 11 --depth 2 --seats 2", "at least 2 seats"},
        BadArguments{"SeatNotInVariant", "--variant 1 --depth 2 --seats 1,3", "seat 3 is not a seat"},
        BadArguments{"SeatZero", "--variant 11 --depth 2 --seats 0,1", "seat 0 is not a seat"},
        BadArguments{"SeatTwice", "--variant 11 --depth 2 --seats 2,2", "listed twice"},
        BadArguments{"SeatListGarbage", "--variant 11 --depth 2 --seats 1,x", "comma-separated"},
        BadArguments{"SeatListEmptyItem", "--variant 11 --depth 2 --seats 1,,2", "comma-separated"},
        BadArguments{"SeatListEmpty", "--variant 11 --depth 2 --seats ''", "comma-separated"},
        BadArguments{"BadMultipleCapture", "--variant 1 --depth 2 --multiple-capture yes", "on or off"},
        BadArguments{"BadForfeiture", "--variant 1 --depth 2 --forfeiture 1", "on or off"},
        BadArguments{"BadAlternation", "--variant 11 --depth 2 --alternation 3", "alternation must be"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
