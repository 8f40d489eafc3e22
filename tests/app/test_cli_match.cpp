// dotjump-cli match and selfplay --level as a user runs them: the summary, the seats dealt out in
// turn, repeatable results, the levels in the trace, and arguments that make no sense.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include <nlohmann/json.hpp>

#include "app/CliRun.h"

namespace {

// Each test runs a dotjump-cli command line through RunCli and judges it by exit status and
// printed text. Match runs are checked for the layout of the report, for output that does not
// depend on the number of jobs, and for refused arguments; selfplay runs are checked through the
// first JSON line of the trace. Successful runs assert status 0 first, so a failed run shows its
// own output instead of a parsing error. The tests share no state and can run in any order.
TEST(CliMatch, SummarisesWinsDrawsLossesAndElo) {
    CliRun run = RunCli("match --variant 4 --a medium --b classic --games 4 --seed 3 --verbose");
    ASSERT_EQ(run.status, 0) << run.output;
    // Only layout and seat order are fixed: A sits on seat 1 in games 1 and 3 and on seat 2 in
    // games 2 and 4. Since "." does not match a newline, each ".*" stays within its game's line. A
    // score of 0 % or 100 % has no finite Elo difference, and four games can easily end that way,
    // so "inf" is accepted beside digits.
    std::regex expected(
        "game 1: (A wins|B wins|draw|draw at the ply limit) after [0-9]+ plies \\(A on seat 1; pieces left A "
        "[0-9]+, B [0-9]+\\)\n"
        "game 2: .* \\(A on seat 2; .*\\)\n"
        "game 3: .* \\(A on seat 1; .*\\)\n"
        "game 4: .* \\(A on seat 2; .*\\)\n"
        "match: variant 4, A = Medium, B = Classic, 4 games, seed 3\n"
        "A: [0-9]+ wins, [0-9]+ draws, [0-9]+ losses \\([0-9]+ stopped at 600 plies; [0-9.]+ plies a "
        "game\\)\n"
        "score [0-9.]+ %; Elo difference A - B: [-+](inf|[0-9]+) \\(95 % interval [-+](inf|[0-9]+) to "
        "[-+](inf|[0-9]+)\\)\n");
    EXPECT_TRUE(std::regex_match(run.output, expected)) << run.output;
}

TEST(CliMatch, IsTheSameWithAnyNumberOfJobsAndDealsFourSeatsAsSides) {
    const std::string args =
        "match --variant 13 --a hard --b easy --games 4 --seed 5 --nodes 2000 --max-plies 200 --verbose";
    CliRun one = RunCli(args);
    CliRun four = RunCli(args + " --jobs 4");
    ASSERT_EQ(one.status, 0) << one.output;
    // Compares the whole text, so parallel games must still be reported in game order and nothing
    // that varies between runs, such as elapsed time, may be printed.
    EXPECT_EQ(one.output, four.output);
    EXPECT_NE(one.output.find("game 1: "), std::string::npos);
    EXPECT_NE(one.output.find("(A on seats 1 3;"), std::string::npos) << one.output;
    EXPECT_NE(one.output.find("(A on seats 2 4;"), std::string::npos) << one.output;
}

TEST(CliMatch, RejectsArgumentsThatMakeNoSense) {
    const char* cases[] = {
        "match --variant 6 --a hard --b easy --games 1 --seed 1",
        "match --variant 1 --a expert --b easy --games 1 --seed 1",
        "match --variant 1 --a hard --b easy --games 0 --seed 1",
        "match --variant 11 --a hard --b easy --games 1 --seed 1 --seats 1",
        "match --variant 11 --a hard --b easy --games 1 --seed 1 --seats 1,1",
        "match --variant 11 --a hard --b easy --games 1 --seed 1 --seats 1,5",
        "match --variant 1 --a hard --b easy --games 1 --seed 1 --nodes 5",
    };
    for (const char* c : cases) {
        CliRun run = RunCli(c);
        // EXPECT rather than ASSERT, so one accepted row does not hide the rows after it.
        EXPECT_EQ(run.status, 2) << c << "\n" << run.output;
        EXPECT_FALSE(run.output.empty()) << c;
    }
}

TEST(CliSelfplay, LevelsAreNamedAtTheEndOfTheStartEvent) {
    CliRun run = RunCli(
        "selfplay --variant 4 --games 1 --seed 2 --max-plies 30 --trace --level 1:hard,2:easy --nodes 2000");
    ASSERT_EQ(run.status, 0) << run.output;
    // The start event is the first line of the trace and is parsed alone, because the whole trace
    // is not one JSON document. ordered_json keeps the keys as printed; plain json would sort them
    // and make the check for the last key meaningless.
    nlohmann::ordered_json start = nlohmann::ordered_json::parse(run.output.substr(0, run.output.find('\n')));
    std::vector<std::string> keys;
    for (const auto& item : start.items()) keys.push_back(item.key());
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back(), "levels");
    EXPECT_EQ(start["levels"], nlohmann::ordered_json({{"1", "Hard"}, {"2", "Easy"}}));

    CliRun plain = RunCli("selfplay --variant 4 --games 1 --seed 2 --max-plies 5 --trace");
    ASSERT_EQ(plain.status, 0) << plain.output;
    EXPECT_EQ(plain.output.find("levels"), std::string::npos)
        << "a run without --level keeps its trace as it was";

    CliRun bad = RunCli("selfplay --variant 4 --games 1 --seed 2 --level 3:expert");
    EXPECT_EQ(bad.status, 2) << bad.output;
}

}  // namespace
