// The turn engine: captures, further captures, forfeiture, elimination, skipping and the end.
#include <gtest/gtest.h>

#include <vector>

#include "rules/Game.h"
#include "rules/RulesTestUtil.h"

using namespace rules;
using rules_test::Build;
using rules_test::Pairs;

namespace {

using PairList = std::vector<std::pair<int, int>>;

RuleOptions Options(bool multiple, bool forfeiture, int alternation = ALTERNATION_ASCENDING) {
    RuleOptions options;
    options.alternation = alternation;
    options.multipleCapture = multiple;
    options.forfeiture = forfeiture;
    return options;
}

Action Act(int pieceId, int target) {
    return Action{static_cast<int8_t>(pieceId), static_cast<int8_t>(target)};
}

// Seat 1's piece on 12 can capture 17 (landing 22) and then 23 (landing 24); seat 2 keeps a piece
// on 36 so that it survives both captures.
Position ChainPosition() {
    return Build(PossibleMoves(), 16, {{12}, {17, 23, 36}});
}

TEST(FurtherCapture, KeepsTheTurnWithOnlyTheCapturingPiecesLandings) {
    Game game(ChainPosition(), 0, 0, Options(true, false));
    ASSERT_EQ(game.CurrentSeat(), 1);
    ActionResult first = game.Apply(Act(1, 22));
    EXPECT_EQ(first.kind, ActionKind::Capture);
    EXPECT_EQ(first.captured, 17);
    EXPECT_EQ(first.capturedSeat, 2);
    EXPECT_TRUE(first.turnKept);
    EXPECT_EQ(game.CurrentSeat(), 1);
    EXPECT_EQ(game.MandatoryPieceId(), 1);
    EXPECT_FALSE(game.GetPosition().IsActive(2, 1));
    ActionList actions;
    game.GetActions(actions);
    EXPECT_EQ(Pairs(actions), (PairList{{1, 24}}));
    // No step is accepted meanwhile.
    Game copy = game;
    EXPECT_EQ(game.Apply(Act(1, 21)).kind, ActionKind::None);
    EXPECT_EQ(game, copy);

    ActionResult second = game.Apply(Act(1, 24));
    EXPECT_EQ(second.kind, ActionKind::Capture);
    EXPECT_FALSE(second.turnKept);
    EXPECT_EQ(game.CurrentSeat(), 2);
    EXPECT_EQ(game.MandatoryPieceId(), 0);
}

TEST(FurtherCapture, OffACaptureAlwaysEndsTheTurn) {
    Game game(ChainPosition(), 0, 0, Options(false, false));
    ActionResult result = game.Apply(Act(1, 22));
    EXPECT_EQ(result.kind, ActionKind::Capture);
    EXPECT_FALSE(result.turnKept);
    EXPECT_EQ(game.CurrentSeat(), 2);
}

TEST(FurtherCapture, AStepNeverKeepsTheTurn) {
    // 11 steps to 16, from where it could jump 17; the turn passes all the same.
    Game game(Build(PossibleMoves(), 16, {{11}, {17}}), 0, 0, Options(true, false));
    ActionResult result = game.Apply(Act(1, 16));
    EXPECT_EQ(result.kind, ActionKind::Step);
    EXPECT_EQ(game.CurrentSeat(), 2);
    EXPECT_EQ(game.GetPosition().PiecePoint(1, 1), 16);
}

// Seat 1: piece 1 on 0 can only step; piece 2 on 12 and piece 3 on 14 can capture.
Position ForfeitPosition() {
    return Build(PossibleMoves(), 16, {{0, 12, 14}, {17, 19, 36}});
}

struct ForfeitCase {
    const char* name;
    bool forfeiture;
    Action action;
    ActionKind kind;
    int forfeited;
    int landing;
};

class Forfeiture : public ::testing::TestWithParam<ForfeitCase> {};

TEST_P(Forfeiture, StepWhileACaptureWasPossible) {
    const ForfeitCase& c = GetParam();
    Game game(ForfeitPosition(), 0, 0, Options(true, c.forfeiture));
    Position before = game.GetPosition();
    ActionResult result = game.Apply(c.action);
    EXPECT_EQ(result.kind, c.kind);
    EXPECT_EQ(result.forfeitedPieceId, c.forfeited);
    EXPECT_EQ(result.forfeitLanding, c.landing);
    const Position& after = game.GetPosition();
    if (c.kind == ActionKind::Forfeit) {
        // The step is not made; the forfeited piece is gone and its point free.
        EXPECT_FALSE(after.IsActive(1, c.forfeited));
        EXPECT_EQ(after.OccupantSeat(before.PiecePoint(1, c.forfeited)), 0);
        for (int id = 1; id <= 3; ++id) {
            if (id != c.forfeited) {
                EXPECT_EQ(after.PiecePoint(1, id), before.PiecePoint(1, id));
            }
        }
        EXPECT_EQ(after.ActivePieceCount(2), 3);
    } else if (c.kind == ActionKind::Step) {
        EXPECT_EQ(after.PiecePoint(1, c.action.pieceId), c.action.target);
        EXPECT_EQ(after.ActivePieceCount(1), 3);
    } else {
        EXPECT_EQ(after.ActivePieceCount(2), 2);
        EXPECT_EQ(after.ActivePieceCount(1), 3);
    }
    EXPECT_EQ(game.CurrentSeat(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Forfeiture,
    ::testing::Values(
        // Piece 1 steps: piece 2, the first that could capture, is forfeited; its slide ends on 22.
        ForfeitCase{"OtherPieceSteps", true, Act(1, 1), ActionKind::Forfeit, 2, 22},
        // Piece 3 steps: still piece 2.
        ForfeitCase{"LaterCapablePieceSteps", true, Act(3, 15), ActionKind::Forfeit, 2, 22},
        // Piece 2 steps itself: piece 2.
        ForfeitCase{"CapablePieceSteps", true, Act(2, 13), ActionKind::Forfeit, 2, 22},
        // A capture with the option on is made normally, by whichever piece.
        ForfeitCase{"CaptureIsMade", true, Act(3, 24), ActionKind::Capture, 0, NO_POINT},
        // With the option off the step is made and nothing is forfeited.
        ForfeitCase{"OffStepIsMade", false, Act(1, 1), ActionKind::Step, 0, NO_POINT}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Forfeiture, StepWithoutAnyCaptureIsMade) {
    Game game(Build(PossibleMoves(), 16, {{0}, {36}}), 0, 0, Options(true, true));
    EXPECT_EQ(game.Apply(Act(1, 1)).kind, ActionKind::Step);
}

TEST(Forfeiture, LastPieceFinishesTheSeat) {
    // Seat 1's only piece could capture but steps: it is forfeited and seat 1 has lost.
    Game two(Build(PossibleMoves(), 16, {{12}, {17, 36}}), 0, 0, Options(true, true));
    ActionResult result = two.Apply(Act(1, 13));
    EXPECT_EQ(result.kind, ActionKind::Forfeit);
    EXPECT_EQ(result.finishedSeat, 1);
    EXPECT_TRUE(two.IsOver());
    EXPECT_EQ(two.Winner(), 2);

    // With two opponents left the game goes on without seat 1.
    Game three(Build(PossibleMoves2(), 9, {{12}, {17}, {36}, {}}, SeatBit(1) | SeatBit(2) | SeatBit(3)), 0, 0,
               Options(true, true));
    result = three.Apply(Act(1, 13));
    EXPECT_EQ(result.finishedSeat, 1);
    EXPECT_FALSE(three.IsOver());
    EXPECT_EQ(three.FinishedSeats(), SeatBit(1));
    EXPECT_EQ(three.CurrentSeat(), 2);
}

TEST(Elimination, LastPieceOfOneOfThreeSeatsThenOfTheLastOpponent) {
    // Seat 4 does not play. Seat 1 on 12 jumps seat 2's only piece on 17; seat 3 remains.
    Position position =
        Build(PossibleMoves2(), 9, {{12}, {17}, {36}, {}}, SeatBit(1) | SeatBit(2) | SeatBit(3));
    Game game(position, 0, 0, Options(true, false));
    ActionResult result = game.Apply(Act(1, 22));
    EXPECT_EQ(result.kind, ActionKind::Capture);
    EXPECT_EQ(result.finishedSeat, 2);
    EXPECT_FALSE(game.IsOver());
    EXPECT_EQ(game.FinishedSeats(), SeatBit(2));
    EXPECT_EQ(game.CurrentSeat(), 3);  // seat 2 is finished and passed over, unlike a skipped seat
    EXPECT_EQ(game.AvailableSeats(), SeatBit(1) | SeatBit(3));

    // The same capture against the only opponent ends the game.
    Game duel(Build(PossibleMoves(), 16, {{12}, {17}}), 0, 0, Options(true, false));
    result = duel.Apply(Act(1, 22));
    EXPECT_EQ(result.finishedSeat, 2);
    EXPECT_TRUE(duel.IsOver());
    EXPECT_EQ(duel.Winner(), 1);
    ActionList actions;
    duel.GetActions(actions);
    EXPECT_TRUE(actions.Empty());
    EXPECT_EQ(duel.Apply(Act(1, 21)).kind, ActionKind::None);
}

TEST(Skipping, SeatWithoutActionIsPassedOverButNotFinished) {
    // Squares board: seat 1's only piece sits in the centre, its four neighbours and the four
    // points beyond them held by seat 2, so it can neither step nor capture.
    Position position = Build(PossibleMoves4(), 9, {{12}, {6, 8, 16, 18, 3, 5, 19, 21, 0}}, ~0u, 2);
    Game game(position, 0, 0, Options(true, false));
    ASSERT_EQ(game.CurrentSeat(), 2);
    SkipList skipped;
    ActionResult result = game.Apply(Act(9, 1), &skipped);  // 0 -> 1 keeps seat 1 shut in
    EXPECT_EQ(result.kind, ActionKind::Step);
    ASSERT_EQ(skipped.Size(), 1);
    EXPECT_EQ(skipped[0], 1);
    EXPECT_EQ(game.CurrentSeat(), 2);
    EXPECT_EQ(game.FinishedSeats(), 0u);
    EXPECT_FALSE(game.IsOver());
}

TEST(Skipping, ConstructorGivesTheTurnToASeatThatCanAct) {
    Position position = Build(PossibleMoves4(), 9, {{12}, {6, 8, 16, 18, 3, 5, 19, 21, 0}}, ~0u, 1);
    Game game(position, 0, 0, Options(true, false));
    EXPECT_EQ(game.CurrentSeat(), 2);
}

TEST(Blocked, NobodyCanActEndsTheGameWithoutWinner) {
    // Every point of the squares board taken: no step and no landing anywhere.
    std::vector<int> one, two;
    for (int p = 0; p < 25; ++p) (p < 13 ? one : two).push_back(p);
    Game game(Build(PossibleMoves4(), 13, {one, two}), 0, 0, Options(true, false));
    EXPECT_TRUE(game.IsOver());
    EXPECT_EQ(game.Winner(), 0);
    ActionList actions;
    game.GetActions(actions);
    EXPECT_TRUE(actions.Empty());
}

struct FirstTurn {
    int alternation;
    SeatMask playing;
    int expected;
};

class StartOfGame : public ::testing::TestWithParam<FirstTurn> {};

TEST_P(StartOfGame, FirstSeatToMove) {
    const FirstTurn& t = GetParam();
    Game game = Game::Start(GAME_VARIANT_11, t.playing, Options(true, false, t.alternation));
    EXPECT_EQ(game.CurrentSeat(), t.expected);
    EXPECT_FALSE(game.IsOver());
}

INSTANTIATE_TEST_SUITE_P(Modes, StartOfGame,
                         ::testing::Values(FirstTurn{1, AllSeats(4), 1}, FirstTurn{2, AllSeats(4), 1},
                                           FirstTurn{0, AllSeats(4), 1},
                                           FirstTurn{1, SeatBit(2) | SeatBit(3), 2},
                                           FirstTurn{2, SeatBit(2) | SeatBit(3), 3},
                                           FirstTurn{0, SeatBit(2) | SeatBit(4), 2},
                                           FirstTurn{0, SeatBit(3) | SeatBit(4), 3}));

TEST(StartOfGame, TwoSeatBoardStartsWithSeat1) {
    Game game = Game::Start(GAME_VARIANT_1, AllSeats(2), RuleOptions{});
    EXPECT_EQ(game.CurrentSeat(), 1);
    ActionList actions;
    game.GetActions(actions);
    EXPECT_EQ(actions.Size(), 9);
}

TEST(Apply, ImpossibleActionsChangeNothing) {
    Game game = Game::Start(GAME_VARIANT_1, AllSeats(2), RuleOptions{});
    const Game before = game;
    for (Action action : {Act(0, 16), Act(17, 16), Act(12, 12), Act(12, 6), Act(12, 37), Act(12, -1)}) {
        EXPECT_EQ(game.Apply(action).kind, ActionKind::None);
        EXPECT_EQ(game, before);
    }
    // A free point that is no neighbour is stepped to, as the game does for an announced move.
    EXPECT_EQ(game.Apply(Act(1, 18)).kind, ActionKind::Step);
    EXPECT_EQ(game.GetPosition().PiecePoint(1, 1), 18);
}

TEST(Perft, CountsEveryDepthAndSumsNodes) {
    Game game = Game::Start(GAME_VARIANT_1, AllSeats(2), RuleOptions{});
    PerftResult result = Perft(game, 3);
    EXPECT_EQ(result.counts[0], 1u);
    EXPECT_EQ(result.counts[1], 9u);
    EXPECT_EQ(result.nodes, result.counts[1] + result.counts[2] + result.counts[3]);
    EXPECT_EQ(result.counts[4], 0u);
    // A finished game has no sequences.
    Game over(Build(PossibleMoves(), 16, {{12}, {}}), 0, 0, RuleOptions{});
    ASSERT_TRUE(over.IsOver());
    EXPECT_EQ(Perft(over, 3).nodes, 0u);
}

}  // namespace
