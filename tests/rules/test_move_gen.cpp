// Steps, captures and the per-seat questions the game's Player asks.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "rules/MoveGen.h"
#include "rules/RulesTestUtil.h"

using namespace rules;
using rules_test::Build;
using rules_test::Pairs;
using rules_test::Points;

namespace {

using PairList = std::vector<std::pair<int, int>>;

// At the start of the classic game only the second row of each seat can step into the empty middle
// row, and nobody can capture.
TEST(ClassicStart, OnlyTheFrontRowStepsAndNothingCaptures) {
    Position start = Position::Start(GAME_VARIANT_1, AllSeats(2));
    // Seat 1's front row is pieces 12 to 16 on points 11 to 15; seat 2's is 12 to 16 on 21 to 25.
    const std::vector<std::vector<int>> seat1Steps = {{16}, {16, 17, 18}, {18}, {18, 19, 20}, {20}};
    const std::vector<std::vector<int>> seat2Steps = {{16}, {16, 17, 18}, {18}, {18, 19, 20}, {20}};
    for (int seat = 1; seat <= 2; ++seat) {
        for (int id = 1; id <= 16; ++id) {
            StepList steps;
            CaptureList captures;
            GetMovePositions(start, seat, id, steps);
            GetCapturePositions(start, seat, id, captures);
            std::vector<int> expected =
                id >= 12 ? (seat == 1 ? seat1Steps : seat2Steps)[id - 12] : std::vector<int>{};
            EXPECT_EQ(Points(steps), expected) << "seat " << seat << " piece " << id;
            EXPECT_TRUE(captures.Empty());
        }
        EXPECT_FALSE(HasAnyCapture(start, seat));
        EXPECT_EQ(GetPieceWhichCanCapture(start, seat), 0);
        EXPECT_TRUE(IsAnyMovePossible(start, seat));
    }
    // The piece on 11 reaches 16 only: 6 and 12 are its own, and 11 has no diagonals.
    EXPECT_EQ(start.PiecePoint(1, 12), 11);
    TargetList targets;
    GetAllPossiblePositions(start, 1, 12, targets);
    EXPECT_EQ(Points(targets), std::vector<int>{16});
    ActionList actions;
    GetActions(start, 1, 0, actions);
    EXPECT_EQ(actions.Size(), 9);
}

// One capturing piece of seat 1 against pieces of seat 2 and blockers; captures in direction order.
struct CaptureCase {
    const char* name;
    const NeighbourTable& (*table)();
    std::vector<int> own;    // seat 1; piece 1 is the one asked about
    std::vector<int> enemy;  // seat 2
    PairList captures;       // (captured, landing)
    std::vector<int> steps;
};

class Captures : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(Captures, CapturesOfPieceOne) {
    const CaptureCase& c = GetParam();
    Position position = Build(c.table(), 16, {c.own, c.enemy});
    CaptureList captures;
    StepList steps;
    GetCapturePositions(position, 1, 1, captures);
    GetMovePositions(position, 1, 1, steps);
    EXPECT_EQ(Pairs(captures), c.captures);
    EXPECT_EQ(Points(steps), c.steps);
    EXPECT_EQ(CanCapture(position, 1, 1), !c.captures.empty());
    for (const auto& [captured, landing] : c.captures)
        EXPECT_EQ(FindCapturedPoint(position, 1, 1, landing), captured);
    for (int step : c.steps) EXPECT_EQ(FindCapturedPoint(position, 1, 1, step), NO_POINT);
    EXPECT_EQ(GetForfeitureLanding(position, 1, 1),
              c.captures.empty() ? NO_POINT : c.captures.front().second);
}

INSTANTIATE_TEST_SUITE_P(
    Blocking, Captures,
    ::testing::Values(
        // 12 over 17 to 22, down.
        CaptureCase{"Free", &PossibleMoves, {12}, {17}, {{17, 22}}, {6, 7, 8, 11, 13, 16, 18}},
        CaptureCase{"LandingHeldByOwnPiece", &PossibleMoves, {12, 22}, {17}, {}, {6, 7, 8, 11, 13, 16, 18}},
        CaptureCase{"LandingHeldByEnemy", &PossibleMoves, {12}, {17, 22}, {}, {6, 7, 8, 11, 13, 16, 18}},
        // Own pieces are no prey.
        CaptureCase{"OwnPieceIsNoPrey", &PossibleMoves, {12, 17}, {}, {}, {6, 7, 8, 11, 13, 16, 18}},
        // 7 over 6 to the left: off the 37-point board, onto 54 on the 73-point one.
        CaptureCase{"LandingOffBoard", &PossibleMoves, {7}, {6}, {}, {8, 12}},
        CaptureCase{"LandingOnCornerTriangle", &PossibleMoves3, {7}, {6}, {{6, 54}}, {8, 12}},
        // Several captures come in direction order.
        CaptureCase{"DirectionOrder",
                    &PossibleMoves,
                    {18},
                    {24, 12, 19, 13},
                    {{12, 6}, {13, 8}, {19, 20}, {24, 30}},
                    {14, 17, 22, 23}},
        // The 25-point centre has diagonal links only.
        CaptureCase{"SquaresCentre", &PossibleMoves4, {12}, {6, 18}, {{6, 3}, {18, 21}}, {8, 16}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Captures, InactivePiecesAreNeitherObstaclesNorPrey) {
    Position position = Build(PossibleMoves(), 16, {{12, 22}, {17}});
    ASSERT_TRUE(position.PlacePiece(1, 2, NO_POINT));  // the blocker on 22 is captured elsewhere
    CaptureList captures;
    GetCapturePositions(position, 1, 1, captures);
    EXPECT_EQ(Pairs(captures), (PairList{{17, 22}}));
    ASSERT_TRUE(position.PlacePiece(2, 1, NO_POINT));
    GetCapturePositions(position, 1, 1, captures);
    EXPECT_TRUE(captures.Empty());
    StepList steps;
    GetMovePositions(position, 1, 1, steps);
    EXPECT_TRUE(steps.Contains(17));
}

// In a four-seat game every other playing seat is prey; a seat that does not play is invisible.
TEST(FourSeatCaptures, EveryOtherPlayingSeatIsPrey) {
    // Seat 1 on 18 of the 49-point board, surrounded by seats 2, 3 and 4 and itself.
    Position position = Build(PossibleMoves2(), 9, {{18, 13}, {17}, {23}, {19}});
    CaptureList captures;
    GetCapturePositions(position, 1, 1, captures);
    EXPECT_EQ(Pairs(captures), (PairList{{17, 16}, {19, 20}, {23, 28}}));
    // Seat 3 could jump seat 1's piece from 23 over 18, but lands on 13, held by seat 1 as well.
    GetCapturePositions(position, 3, 1, captures);
    EXPECT_TRUE(captures.Empty());
    ASSERT_TRUE(position.PlacePiece(1, 2, NO_POINT));
    GetCapturePositions(position, 3, 1, captures);
    EXPECT_EQ(Pairs(captures), (PairList{{18, 13}}));
}

TEST(FourSeatCaptures, SeatThatDoesNotPlayIsNeitherObstacleNorPrey) {
    Position position =
        Build(PossibleMoves2(), 9, {{18}, {17}, {23}, {19, 20}}, SeatBit(1) | SeatBit(2) | SeatBit(3));
    CaptureList captures;
    GetCapturePositions(position, 1, 1, captures);
    EXPECT_EQ(Pairs(captures), (PairList{{17, 16}, {23, 28}}));
    StepList steps;
    GetMovePositions(position, 1, 1, steps);
    EXPECT_TRUE(steps.Contains(19));  // seat 4's piece there does not count
    // And a seat that does not play has no moves of its own.
    GetMovePositions(position, 4, 1, steps);
    EXPECT_TRUE(steps.Empty());
    EXPECT_FALSE(IsAnyMovePossible(position, 4));
    EXPECT_TRUE(position.HasPieceOnPosition(4, 19));
    EXPECT_EQ(position.OccupantSeat(19), 0);
}

// On the 33-point board a neighbour listed under two indices is a step target twice and can be
// jumped to two landings; both are offered when free, each naming the same captured point.
struct DoubleJump {
    int from;
    int over;
    int first;   // landing under the lower index
    int second;  // landing under the higher index
};

class RoundBoardDoubleJump : public ::testing::TestWithParam<DoubleJump> {};

TEST_P(RoundBoardDoubleJump, BothLandingsOffered) {
    const DoubleJump& j = GetParam();
    Position position = Build(PossibleMoves5(), 13, {{j.from}, {j.over}});
    CaptureList captures;
    GetCapturePositions(position, 1, 1, captures);
    EXPECT_EQ(Pairs(captures), (PairList{{j.over, j.first}, {j.over, j.second}}));
    EXPECT_EQ(FindCapturedPoint(position, 1, 1, j.first), j.over);
    EXPECT_EQ(FindCapturedPoint(position, 1, 1, j.second), j.over);
    EXPECT_EQ(GetForfeitureLanding(position, 1, 1), j.first);
    TargetList targets;
    GetAllPossiblePositions(position, 1, 1, targets);
    ASSERT_GE(targets.Size(), 2);
    EXPECT_EQ(targets[targets.Size() - 2], j.first);
    EXPECT_EQ(targets[targets.Size() - 1], j.second);

    // With one landing taken the other remains.
    Position blocked = Build(PossibleMoves5(), 13, {{j.from, j.first}, {j.over}});
    GetCapturePositions(blocked, 1, 1, captures);
    EXPECT_EQ(Pairs(captures), (PairList{{j.over, j.second}}));
    EXPECT_EQ(GetForfeitureLanding(blocked, 1, 1), j.second);
}

INSTANTIATE_TEST_SUITE_P(RoundBoard, RoundBoardDoubleJump,
                         ::testing::Values(DoubleJump{8, 4, 0, 5}, DoubleJump{9, 6, 2, 5},
                                           DoubleJump{23, 26, 27, 30}, DoubleJump{24, 28, 27, 32}),
                         [](const auto& info) {
                             return "From" + std::to_string(info.param.from) + "Over" +
                                    std::to_string(info.param.over);
                         });

TEST(RoundBoard, NeighbourListedTwiceIsAStepTargetTwiceButOneAction) {
    Position position = Build(PossibleMoves5(), 13, {{0}, {}});
    StepList steps;
    GetMovePositions(position, 1, 1, steps);
    EXPECT_EQ(Points(steps), (std::vector<int>{3, 1, 3, 4}));
    ActionList actions;
    GetActions(position, 1, 0, actions);
    EXPECT_EQ(Pairs(actions), (PairList{{1, 3}, {1, 1}, {1, 4}}));
}

// The first piece in id order that can capture is the one forfeited, whichever piece moves.
TEST(Forfeiture, FirstCapablePieceInIdOrder) {
    // Pieces 3 and 4 can capture (12 over 17, 14 over 19); 1 and 2 cannot.
    Position position = Build(PossibleMoves(), 16, {{0, 6, 12, 14}, {17, 19}});
    EXPECT_EQ(GetPieceWhichCanCapture(position, 1), 3);
    ASSERT_TRUE(position.PlacePiece(1, 1, 16));  // 16 over 17 to 18
    EXPECT_EQ(GetPieceWhichCanCapture(position, 1), 1);
    ASSERT_TRUE(position.PlacePiece(1, 1, NO_POINT));
    EXPECT_EQ(GetPieceWhichCanCapture(position, 1), 3);
    ASSERT_TRUE(position.PlacePiece(1, 3, NO_POINT));
    EXPECT_EQ(GetPieceWhichCanCapture(position, 1), 4);
    ASSERT_TRUE(position.PlacePiece(1, 4, NO_POINT));
    EXPECT_EQ(GetPieceWhichCanCapture(position, 1), 0);
    EXPECT_FALSE(HasAnyCapture(position, 1));
}

TEST(SeatQuestions, SeatWithoutActivePiecesCannotMove) {
    Position position = Build(PossibleMoves(), 16, {{}, {17}});
    EXPECT_FALSE(IsAnyMovePossible(position, 1));
    EXPECT_TRUE(IsAnyMovePossible(position, 2));
    ActionList actions;
    GetActions(position, 1, 0, actions);
    EXPECT_TRUE(actions.Empty());
}

TEST(SeatQuestions, BadArgumentsYieldNothing) {
    Position position = Position::Start(GAME_VARIANT_1, AllSeats(2));
    StepList steps;
    CaptureList captures;
    for (auto [seat, id] :
         std::vector<std::pair<int, int>>{{0, 1}, {3, 1}, {-1, 1}, {1, 0}, {1, 17}, {1, -5}}) {
        GetMovePositions(position, seat, id, steps);
        GetCapturePositions(position, seat, id, captures);
        EXPECT_TRUE(steps.Empty());
        EXPECT_TRUE(captures.Empty());
        EXPECT_FALSE(CanMove(position, seat, id));
        EXPECT_EQ(FindCapturedPoint(position, seat, id, 16), NO_POINT);
        EXPECT_EQ(GetForfeitureLanding(position, seat, id), NO_POINT);
    }
    EXPECT_FALSE(IsAnyMovePossible(position, 5));
    EXPECT_EQ(GetPieceWhichCanCapture(position, 0), 0);
    EXPECT_EQ(FindCapturedPoint(position, 1, 12, NO_POINT), NO_POINT);
    ActionList actions;
    GetActions(position, 1, 17, actions);
    EXPECT_TRUE(actions.Empty());
}

TEST(ActionsDuringFurtherCapture, OnlyTheCapturingPiecesLandings) {
    Position position = Build(PossibleMoves(), 16, {{12, 14}, {17, 19}});
    ActionList actions;
    GetActions(position, 1, 2, actions);
    EXPECT_EQ(Pairs(actions), (PairList{{2, 24}}));
    GetActions(position, 1, 0, actions);
    EXPECT_EQ(actions.Size(), 16);  // each piece: 7 steps and 1 capture
}

TEST(PositionBuilding, OnePiecePerPointAmongPlayingSeats) {
    Position position(PossibleMoves(), 2, 16);
    ASSERT_TRUE(position.SetPlaying(1, true));
    ASSERT_TRUE(position.PlacePiece(1, 1, 5));
    EXPECT_FALSE(position.PlacePiece(1, 2, 5));
    EXPECT_FALSE(position.PlacePiece(1, 2, 37));
    EXPECT_FALSE(position.PlacePiece(3, 1, 6));
    EXPECT_FALSE(position.PlacePiece(1, 17, 6));
    // A seat that does not play may share points with playing seats, not with itself...
    ASSERT_TRUE(position.PlacePiece(2, 1, 5));
    EXPECT_FALSE(position.PlacePiece(2, 2, 5));
    EXPECT_EQ(position.OccupantSeat(5), 1);
    EXPECT_EQ(position.OccupantPieceId(5), 1);
    // ...but cannot join the game while it does.
    EXPECT_FALSE(position.SetPlaying(2, true));
    EXPECT_FALSE(position.IsPlaying(2));
    ASSERT_TRUE(position.PlacePiece(2, 1, 6));
    EXPECT_TRUE(position.SetPlaying(2, true));
    EXPECT_EQ(position.OccupantSeat(6), 2);
    EXPECT_EQ(position.ActivePieceCount(2), 1);
    // Leaving the game frees its points.
    EXPECT_TRUE(position.SetPlaying(2, false));
    EXPECT_EQ(position.OccupantSeat(6), 0);
    EXPECT_EQ(position.PiecePoint(2, 1), 6);
    // Deactivating a piece frees its point.
    ASSERT_TRUE(position.PlacePiece(1, 1, NO_POINT));
    EXPECT_EQ(position.OccupantSeat(5), 0);
    EXPECT_EQ(position.ActivePieceCount(1), 0);
    EXPECT_FALSE(position.IsActive(1, 1));
}

TEST(PositionBuilding, StartPlacesEveryPieceAndOnlyPlayingSeatsOccupy) {
    Position start = Position::Start(GAME_VARIANT_13, SeatBit(1) | SeatBit(3));
    EXPECT_EQ(start.SeatCount(), 4);
    EXPECT_EQ(start.PieceCount(), 6);
    EXPECT_EQ(start.CurrentSeat(), 0);
    for (int seat = 1; seat <= 4; ++seat) {
        EXPECT_EQ(start.IsPlaying(seat), seat == 1 || seat == 3);
        for (int id = 1; id <= 6; ++id) {
            int point = InitPositions13().Point(seat, id);
            EXPECT_EQ(start.PiecePoint(seat, id), point);
            EXPECT_EQ(start.OccupantSeat(point), start.IsPlaying(seat) ? seat : 0);
        }
    }
}

}  // namespace
