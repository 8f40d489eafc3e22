// The computer levels' search: it only ever plays an action of the rules core's own list, under
// every variant and rule option; it sees a capture chain that the game's simple rule misses; it
// keeps to its limits; and the levels are named and read back as the seat setup stores them.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>

#include "rules/Evaluation.h"
#include "rules/Game.h"
#include "rules/Search.h"

namespace {

#ifdef NDEBUG
constexpr int POSITIONS_PER_CASE = 30;
constexpr uint64_t HARD_NODES = 3000;
#else
constexpr int POSITIONS_PER_CASE = 6;
constexpr uint64_t HARD_NODES = 800;
#endif

rules::Action ActionOf(int pieceId, int target) {
    return rules::Action{static_cast<int8_t>(pieceId), static_cast<int8_t>(target)};
}

struct RulesCase {
    int variant;
    rules::SeatMask seats;
    rules::RuleOptions options;
};

std::vector<RulesCase> AllRulesCases() {
    std::vector<RulesCase> out;
    for (int variant : {1, 2, 3, 4, 5, 11, 12, 13}) {
        const int seatCount = rules::GetInitPositions(variant).seatCount;
        std::vector<rules::SeatMask> seatSets = {rules::AllSeats(seatCount)};
        if (seatCount == 4) seatSets.insert(seatSets.end(), {rules::SeatBit(1) | rules::SeatBit(3), 0b1011u});
        for (rules::SeatMask seats : seatSets)
            for (int alternation : seatCount == 4 ? std::vector<int>{0, 1, 2} : std::vector<int>{1})
                for (bool multiple : {true, false})
                    for (bool forfeiture : {false, true})
                        out.push_back({variant, seats, {alternation, multiple, forfeiture}});
    }
    return out;
}

// Every level's choice in thousands of states met in random games (captures preferred so that
// chains, forfeitures and eliminations come up) is one of the state's legal actions.
TEST(Search, PlaysOnlyLegalActionsUnderEveryVariantAndRuleOption) {
    rules::Searcher searcher(14);
    int checked = 0, mustCapture = 0;
    for (const RulesCase& c : AllRulesCases()) {
        SCOPED_TRACE("variant " + std::to_string(c.variant) + " seats " + std::to_string(c.seats) +
                     " alternation " + std::to_string(c.options.alternation) + " multiple " +
                     std::to_string(c.options.multipleCapture) + " forfeiture " +
                     std::to_string(c.options.forfeiture));
        std::mt19937 random(static_cast<unsigned>(c.variant * 101 + c.seats * 7 + c.options.alternation));
        rules::Game game = rules::Game::Start(c.variant, c.seats, c.options);
        rules::ActionList legal;
        for (int n = 0; n < POSITIONS_PER_CASE; ++n) {
            if (game.IsOver()) game = rules::Game::Start(c.variant, c.seats, c.options);
            game.GetActions(legal);
            ASSERT_FALSE(legal.Empty());
            for (rules::AiLevel level :
                 {rules::AiLevel::Easy, rules::AiLevel::Medium, rules::AiLevel::Hard}) {
                rules::SearchLimits limits =
                    rules::LimitsForLevel(level, 0.0, HARD_NODES, static_cast<uint64_t>(n));
                rules::SearchResult result = searcher.Search(game, limits);
                ASSERT_TRUE(result.found);
                ASSERT_TRUE(legal.Contains(result.best))
                    << rules::AiLevelName(level) << " chose " << int(result.best.pieceId) << "->"
                    << int(result.best.target);
                ++checked;
            }
            // The quiescence search's own generator lists exactly the captures among the actions.
            rules::ActionList captures, expected;
            game.GetCaptureActions(captures);
            for (const rules::Action& a : legal)
                if (rules::FindCapturedPoint(game.GetPosition(), game.CurrentSeat(), a.pieceId, a.target) !=
                    rules::NO_POINT)
                    expected.PushBack(a);
            ASSERT_EQ(captures.Size(), expected.Size());
            for (const rules::Action& a : expected) ASSERT_TRUE(captures.Contains(a));
            std::mt19937_64 classicRandom(static_cast<uint64_t>(n));
            rules::Action classic;
            ASSERT_TRUE(rules::ChooseClassic(game, classicRandom, classic));
            ASSERT_TRUE(legal.Contains(classic));
            mustCapture += game.MandatoryPieceId() != 0;
            // Walk on a few random actions, preferring captures.
            for (int k = 0; k < 3 && !game.IsOver(); ++k) {
                game.GetActions(legal);
                rules::Action chosen =
                    legal[static_cast<int>(random() % static_cast<unsigned>(legal.Size()))];
                for (const rules::Action& a : legal)
                    if (random() % 3 != 0 && rules::FindCapturedPoint(game.GetPosition(), game.CurrentSeat(),
                                                                      a.pieceId, a.target) != rules::NO_POINT)
                        chosen = a;
                game.Apply(chosen);
            }
        }
    }
    EXPECT_GT(checked, 1000);
    EXPECT_GT(mustCapture, 0) << "no further capture was ever searched";
}

// Seat 1: piece 1 on 6 can take 7 (one piece); piece 2 on 21 can take 22 and then 24 (two
// pieces). The game's rule captures with the first capable piece; every search level above Easy
// takes the chain and finishes it.
rules::Game ChainPosition(bool multipleCapture) {
    rules::Position position(rules::PossibleMoves(), 2, 16);
    position.SetPlaying(1, true);
    position.SetPlaying(2, true);
    position.PlacePiece(1, 1, 6);
    position.PlacePiece(1, 2, 21);
    position.PlacePiece(2, 1, 7);
    position.PlacePiece(2, 2, 22);
    position.PlacePiece(2, 3, 24);
    position.PlacePiece(2, 4, 36);
    position.SetCurrentSeat(1);
    rules::RuleOptions options;
    options.multipleCapture = multipleCapture;
    return rules::Game(position, 0, 0, options);
}

TEST(Search, FindsTheCaptureChainThatWinsMostMaterial) {
    rules::Game game = ChainPosition(true);
    std::mt19937_64 random(1);
    rules::Action classic;
    ASSERT_TRUE(rules::ChooseClassic(game, random, classic));
    EXPECT_EQ(classic, ActionOf(1, 8)) << "the game's rule takes the first capable piece";

    for (rules::AiLevel level : {rules::AiLevel::Medium, rules::AiLevel::Hard}) {
        SCOPED_TRACE(rules::AiLevelName(level));
        rules::Searcher searcher(14);
        rules::Game play = game;
        rules::SearchResult first = searcher.Search(play, rules::LimitsForLevel(level, 0.0, 20000, 1));
        ASSERT_EQ(first.best, ActionOf(2, 23));
        rules::ActionResult r = play.Apply(first.best);
        ASSERT_TRUE(r.turnKept);
        rules::SearchResult second = searcher.Search(play, rules::LimitsForLevel(level, 0.0, 20000, 2));
        EXPECT_EQ(second.best, ActionOf(2, 25));
        play.Apply(second.best);
        EXPECT_EQ(play.GetPosition().ActivePieceCount(2), 2);
    }
}

TEST(Search, AChainThatEndsTheGameIsAWin) {
    // Without the piece on 36 and the one on 7, the chain takes seat 2's last pieces.
    rules::Position position(rules::PossibleMoves(), 2, 16);
    position.SetPlaying(1, true);
    position.SetPlaying(2, true);
    position.PlacePiece(1, 1, 21);
    position.PlacePiece(2, 1, 22);
    position.PlacePiece(2, 2, 24);
    position.SetCurrentSeat(1);
    rules::Game game(position, 0, 0, rules::RuleOptions{});
    rules::Searcher searcher(12);
    rules::SearchResult result =
        searcher.Search(game, rules::LimitsForLevel(rules::AiLevel::Hard, 0.0, 5000, 1));
    EXPECT_EQ(result.best, ActionOf(1, 23));
    EXPECT_GT(result.score, 10000) << "a forced win scores as one";
}

TEST(Search, KeepsToItsLimitsAndStopsWhenAsked) {
    rules::Game game = rules::Game::Start(1, rules::AllSeats(2), rules::RuleOptions{});
    rules::ActionList legal;
    game.GetActions(legal);
    rules::Searcher searcher(14);

    rules::SearchResult bounded =
        searcher.Search(game, rules::LimitsForLevel(rules::AiLevel::Hard, 0.0, 5000, 1));
    EXPECT_TRUE(legal.Contains(bounded.best));
    EXPECT_LE(bounded.nodes, 5000u + 64u);
    EXPECT_GE(bounded.depth, 2);

    // The same limits give the same choice: matches and self-play repeat.
    searcher.ClearTable();
    rules::SearchResult again =
        searcher.Search(game, rules::LimitsForLevel(rules::AiLevel::Hard, 0.0, 5000, 1));
    EXPECT_EQ(again.best, bounded.best);
    EXPECT_EQ(again.nodes, bounded.nodes);

    std::atomic<bool> stop{true};
    rules::SearchLimits unlimited = rules::LimitsForLevel(rules::AiLevel::Hard, 0.0, 0, 1);
    rules::SearchResult stopped = searcher.Search(game, unlimited, &stop);
    EXPECT_TRUE(stopped.found);
    EXPECT_TRUE(legal.Contains(stopped.best));
    EXPECT_LE(stopped.nodes, 1024u + 64u);

    rules::Game over = rules::Game::Start(1, rules::AllSeats(2), rules::RuleOptions{});
    rules::Position lone(rules::PossibleMoves(), 2, 16);
    lone.SetPlaying(1, true);
    lone.SetPlaying(2, true);
    lone.PlacePiece(1, 1, 18);
    lone.SetCurrentSeat(1);
    over = rules::Game(lone, 0, 0, rules::RuleOptions{});
    ASSERT_TRUE(over.IsOver());
    EXPECT_FALSE(searcher.Search(over, unlimited).found);
}

// Four seats on the 37-point board, seat 1 to move with its piece on 21 next to `neighbour`'s last
// piece on 22 (23 behind it is free), the two other seats far off on 0 and 36, or out when absent.
rules::Game FourSeatsWithNeighbour(int neighbour, int far1, int far2) {
    rules::Position position(rules::PossibleMoves(), 4, 16);
    for (int seat = 1; seat <= 4; ++seat) position.SetPlaying(seat, true);
    position.PlacePiece(1, 1, 21);
    position.PlacePiece(neighbour, 1, 22);
    if (far1 != 0) position.PlacePiece(far1, 1, 0);
    if (far2 != 0) position.PlacePiece(far2, 1, 36);
    position.SetCurrentSeat(1);
    return rules::Game(position, 0, 0, rules::RuleOptions{});
}

// Given partners (a match deals the seats out as sides), the search plays for the side: a
// partner's piece is no prey, and taking the other side's last seat wins although partners are
// left to play on. Without partners every other seat is an opponent, as in the game.
TEST(Search, PlaysForItsSideWhenGivenPartners) {
    rules::Searcher searcher(12);
    rules::SearchLimits medium = rules::LimitsForLevel(rules::AiLevel::Medium, 0.0, 0, 1);
    medium.noise = 0;
    const rules::Action capture = ActionOf(1, 23);

    rules::Game partnerNear = FourSeatsWithNeighbour(3, 2, 4);
    ASSERT_FALSE(partnerNear.IsOver());
    EXPECT_EQ(searcher.Search(partnerNear, medium).best, capture) << "alone, seat 3 is prey like any seat";
    rules::SearchLimits side = medium;
    side.partners = rules::SeatBit(3);
    rules::SearchResult spared = searcher.Search(partnerNear, side);
    EXPECT_TRUE(spared.found);
    EXPECT_NE(spared.best, capture) << "a partner's piece is spared";

    rules::Game lastOpponent = FourSeatsWithNeighbour(2, 3, 0);  // seat 4 is out
    ASSERT_FALSE(lastOpponent.IsOver());
    rules::SearchLimits hard = rules::LimitsForLevel(rules::AiLevel::Hard, 0.0, 5000, 1);
    rules::SearchResult alone = searcher.Search(lastOpponent, hard);
    EXPECT_LT(alone.score, 10000) << "seat 3 is still to be beaten";
    hard.partners = rules::SeatBit(3) | rules::SeatBit(4);  // a finished partner changes nothing
    rules::SearchResult won = searcher.Search(lastOpponent, hard);
    EXPECT_EQ(won.best, capture);
    EXPECT_GT(won.score, 10000) << "only the side is left after the capture";
}

TEST(Search, AvoidsReturningToAnEarlierStateWhenNothingIsLost) {
    // Two lone pieces far apart: every step is as good as another, so a step back to the state
    // before is the one to avoid.
    rules::Position position(rules::PossibleMoves(), 2, 16);
    position.SetPlaying(1, true);
    position.SetPlaying(2, true);
    position.PlacePiece(1, 1, 0);
    position.PlacePiece(2, 1, 36);
    position.SetCurrentSeat(1);
    rules::Game game(position, 0, 0, rules::RuleOptions{});
    rules::ActionList legal;
    game.GetActions(legal);
    std::vector<uint64_t> history;
    for (const rules::Action& a : legal) {
        if (a == legal[0]) continue;
        rules::Game child = game;
        child.Apply(a);
        history.push_back(rules::PositionKey(child));
    }
    rules::SearchLimits limits = rules::LimitsForLevel(rules::AiLevel::Medium, 0.0, 0, 1);
    limits.noise = 0;
    limits.history = &history;
    limits.contempt = 500;
    rules::Searcher searcher(12);
    EXPECT_EQ(searcher.Search(game, limits).best, legal[0]);
}

TEST(Search, EvaluationCountsMaterialAndDangerForTheSeatAsked) {
    rules::Game start = rules::Game::Start(1, rules::AllSeats(2), rules::RuleOptions{});
    EXPECT_EQ(rules::Evaluate(start, 1), rules::Evaluate(start, 2)) << "the start is the same for both seats";
    rules::Game chain = ChainPosition(true);
    EXPECT_GT(rules::Evaluate(chain, 1), -200) << "seat 1 has two pieces less, but two of seat 2's hang";
    EXPECT_LT(rules::Evaluate(chain, 2), 200);
    EXPECT_EQ(rules::HangingPieces(chain.GetPosition(), 2), 2)
        << "7 and 22 can be jumped now, 24 only after 22";
    EXPECT_EQ(rules::HangingPieces(chain.GetPosition(), 1), 0);
}

TEST(AiLevels, NamesAndStoredNumbers) {
    const struct {
        const char* text;
        bool ok;
        rules::AiLevel level;
    } cases[] = {
        {"classic", true, rules::AiLevel::Classic}, {"Easy", true, rules::AiLevel::Easy},
        {"MEDIUM", true, rules::AiLevel::Medium},   {"hard", true, rules::AiLevel::Hard},
        {"3", true, rules::AiLevel::Hard},          {"0", true, rules::AiLevel::Classic},
        {"4", false, rules::AiLevel::Classic},      {"", false, rules::AiLevel::Classic},
        {"harder", false, rules::AiLevel::Classic}, {"-1", false, rules::AiLevel::Classic},
    };
    for (const auto& c : cases) {
        rules::AiLevel level = rules::AiLevel::Classic;
        EXPECT_EQ(rules::ParseAiLevel(c.text, level), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(level, c.level) << c.text;
        }
    }
    EXPECT_STREQ(rules::AiLevelName(rules::AiLevel::Medium), "Medium");
    for (int bad : {-1, 4, 99, 1 << 30})
        EXPECT_EQ(rules::AiLevelFromInt(bad), rules::AiLevel::Classic) << bad;
    EXPECT_EQ(rules::AiLevelFromInt(2), rules::AiLevel::Medium);
}

}  // namespace
