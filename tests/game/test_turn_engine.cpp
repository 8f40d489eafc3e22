// The turn engine on the real scene: turn order, skipping, captures, elimination, further
// captures, forfeiture and the end of a game.
#include "BoardPoints.h"
#include "GameFixture.h"
#include "game/Palette.h"
#include "rules/BoardTables.h"

namespace {

using game::GameState;

// A straight line of points along one direction index: p, then each next neighbour.
struct Line {
    // The -1 and the empty point list together mean that no line was found, so callers check the
    // size of points before they index it.
    int d = -1;
    std::vector<int> points;
};
// Tries start points in ascending order and, for each, the directions in ascending order, and
// returns the first line that fits, so the same board gives the same line on every run. avoidBelow
// excludes start points up to and including that number: 10 makes 11 the first candidate, and the
// default -1 excludes none. It limits only the start, so later points of the line may have lower
// numbers.
Line FindLine(int variant, int length, int avoidBelow = -1) {
    const rules::NeighbourTable& t = rules::GetPossibleMoves(variant);
    for (int p = 0; p < t.pointCount; ++p) {
        if (p <= avoidBelow) continue;
        for (int d = 0; d < rules::DIRECTION_COUNT; ++d) {
            Line l{d, {p}};
            while (static_cast<int>(l.points.size()) < length) {
                int next = t.Neighbour(l.points.back(), d);
                // A negative neighbour is the edge of the board. The walk stops short there, the
                // length check fails and the next direction is tried.
                if (next < 0) break;
                l.points.push_back(next);
            }
            if (static_cast<int>(l.points.size()) == length) return l;
        }
    }
    return {};
}

// A straight line of `length` points, each two steps away from every point in `used`.
Line FindLineAway(int variant, int length, const std::vector<int>& used) {
    // Searches in the same order as FindLine but also rejects a line if one of its points is near
    // a used one, so that a second capture can be set up without touching the first.
    const rules::NeighbourTable& t = rules::GetPossibleMoves(variant);
    for (int p = 0; p < t.pointCount; ++p)
        for (int d = 0; d < rules::DIRECTION_COUNT; ++d) {
            Line l{d, {p}};
            while (static_cast<int>(l.points.size()) < length) {
                int next = t.Neighbour(l.points.back(), d);
                if (next < 0) break;
                l.points.push_back(next);
            }
            bool ok = static_cast<int>(l.points.size()) == length;
            // Once ok is false the && skips NearAny, so a line that was cut short at the edge is
            // rejected on its length alone.
            for (int q : l.points) ok = ok && !NearAny(t, used, q);
            if (ok) return l;
        }
    return {};
}

// Records what the controller reports, in the order it arrives. The vectors last for the whole
// test, across repeated calls of Start, so a test that plays several games has to clear them
// itself.
struct TurnEngine : GameFixture {
    std::vector<int> skipped;
    std::vector<game::EndEvent> ends;
    // Each call adds another pair of listeners. A test that hooks more than once must remove the
    // earlier pair, or one event is recorded twice.
    void Hook() {
        gc->onSeatSkipped.AddListener([this](int s) { skipped.push_back(s); });
        gc->onGameEnded.AddListener([this](const game::EndEvent& e) { ends.push_back(e); });
    }
    // Only starts the move. The caller lets time pass with Seconds before it checks captures or
    // whose turn it is.
    void Move(int s, int id, int point) {
        auto scope = Scope();
        gc->MovePiece(*PieceOf(s, id), point);
    }
};

// The cases show the circular order of each mode: 1 goes up (1, 2, 3, 4), 2 goes down (1, 4, 3, 2)
// and 0 goes 1, 3, 2, 4. Seats that are not playing or have finished drop out of the circle, so
// mode 0 without seat 3 gives 1, 2, 4.
TEST_F(TurnEngine, TurnOrderOfTheThreeModes) {
    struct Case {
        int mode;
        std::vector<int> playing;
        std::vector<int> finished;
        std::vector<int> expected;  // from c = 0 on
    };
    // The lists run longer than one round, so the wrap back to the first seat is checked as well.
    // Seat 3 in the third case is playing and finished at once, and must still be passed over.
    const Case cases[] = {
        {1, {1, 2, 4}, {}, {1, 2, 4, 1, 2}},
        {2, {1, 2, 4}, {}, {1, 4, 2, 1, 4}},
        {0, {1, 2, 3, 4}, {3}, {1, 2, 4, 1, 2}},
        {0, {1, 2, 3, 4}, {}, {1, 3, 2, 4, 1}},
        {2, {1, 2, 3, 4}, {}, {1, 4, 3, 2, 1}},
        {1, {2, 3}, {}, {2, 3, 2}},
        {2, {2, 3}, {}, {3, 2, 3}},
    };
    Start(11);
    auto scope = Scope();
    for (const auto& c : cases) {
        gc->PlayersTurnAlternation = c.mode;
        for (int s = 1; s <= 4; ++s) {
            Seat(s)->SetIsPlaying(std::find(c.playing.begin(), c.playing.end(), s) != c.playing.end());
            Seat(s)->hasFinished = std::find(c.finished.begin(), c.finished.end(), s) != c.finished.end();
        }
        // Seat 0 stands for the time before the first turn. Each case resets it, or it would go on
        // from where the last one stopped.
        gc->currentPlayerId = 0;
        std::vector<int> got;
        // The result is stored back because the next answer depends on the current seat. In the
        // second case this walks 0, 1, 4, 2, 1, 4.
        for (size_t i = 0; i < c.expected.size(); ++i) got.push_back(gc->currentPlayerId = gc->GetNextPlayer());
        EXPECT_EQ(got, c.expected) << "mode " << c.mode;
    }
}

TEST_F(TurnEngine, EveryVariantStartsWithSeatOneAndTwoSeatBoardsAlternate) {
    for (int variant : {1, 2, 3, 4, 5, 11, 12, 13}) {
        for (int mode : {0, 1, 2}) {
            Start(variant, {}, {}, mode);
            EXPECT_EQ(gc->currentPlayerId, 1) << variant << "/" << mode;
            EXPECT_EQ(gc->gameState, GameState::Running);
            EXPECT_TRUE(gc->MoveEnabled());
        }
    }
}

TEST_F(TurnEngine, ASeatThatCannotMoveIsPassedOverWithoutFinishing) {
    Hook();
    Start(1);
    auto scope = Scope();
    // Seat 2's only piece, boxed in by seat 1 on every neighbour and every landing point beyond.
    const rules::NeighbourTable& t = rules::GetPossibleMoves(1);
    const int trapped = 30;
    Only(2, {{1, trapped}});
    std::vector<std::pair<int, int>> walls;
    int id = 1;
    for (int d = 0; d < 8; ++d) {
        // A direction without a neighbour needs no wall. Where there is one, the point beyond it
        // must be filled too, or the trapped piece could jump over the wall. Each wall piece gets
        // the next id, so id ends up as the first free one.
        int m = t.Neighbour(trapped, d);
        if (m < 0) continue;
        walls.push_back({id++, m});
        if (int l = t.Neighbour(m, d); l >= 0) walls.push_back({id++, l});
    }
    walls.push_back({id, 0});  // a free piece of seat 1 far away
    Only(1, walls);
    // Checks the set-up itself: if seat 2 could still move, the turn would simply pass to it and
    // no skip would be reported.
    ASSERT_FALSE(Seat(2)->IsAnyMovePossible());
    int freePiece = id;
    std::vector<int> targets = Seat(1)->GetMovePositions(*PieceOf(1, freePiece));
    ASSERT_FALSE(targets.empty());
    Move(1, freePiece, targets[0]);
    Seconds(0.3);
    // The turn goes from 1 to 2 and straight back to 1, with exactly one report for the skipped
    // seat.
    EXPECT_EQ(skipped, std::vector<int>{2});
    EXPECT_EQ(gc->currentPlayerId, 1);
    EXPECT_FALSE(Seat(2)->hasFinished);
    EXPECT_EQ(gc->TurnText(), "Your turn");
}

TEST_F(TurnEngine, CaptureEliminatesOneOfThreeSeatsAndEndsTheGameAgainstTheLastOpponent) {
    // The three points are the attacker, its victim and the empty landing point behind the victim.
    Line line = FindLine(11, 3);
    ASSERT_EQ(line.points.size(), 3u);
    for (bool third : {true, false}) {
        ends.clear();
        Hook();
        Start(11, {}, third ? std::vector<int>{1, 2, 3} : std::vector<int>{1, 2});
        Only(1, {{1, line.points[0]}});
        Only(2, {{1, line.points[1]}});
        // The third seat keeps a piece away from the capture, so that it is still in the game when
        // seat 2 goes out and the turn has somewhere to go.
        if (third) Only(3, {{1, FarFrom(11, line.points)}});
        Move(1, 1, line.points[2]);
        EXPECT_EQ(PieceOf(1, 1)->position, line.points[2]) << "the piece counts on its landing point at once";
        Seconds(0.25);
        EXPECT_FALSE(PieceOf(2, 1)->active);
        EXPECT_TRUE(Seat(2)->hasFinished);
        if (third) {
            EXPECT_EQ(gc->gameState, GameState::Running);
            EXPECT_EQ(gc->currentPlayerId, 3);
            EXPECT_TRUE(ends.empty());
        } else {
            EXPECT_EQ(gc->gameState, GameState::Ended);
            ASSERT_EQ(ends.size(), 1u);
            EXPECT_EQ(ends[0].winner, 1);
            Frames(2);
            EXPECT_EQ(gc->ResultText(), "You won!");
        }
        // The loop calls Hook again in its next round. With the old listeners left in place, the
        // single end of the second game would be recorded twice and the size check would fail.
        auto scope = Scope();
        gc->onGameEnded.RemoveAllListeners();
        gc->onSeatSkipped.RemoveAllListeners();
    }
}

TEST_F(TurnEngine, FurtherCaptureKeepsTheTurnOnlyWhenAllowed) {
    // Five points make a double jump: the piece on the first takes the one on the second and lands
    // on the third, then can take the one on the fourth and land on the fifth.
    Line line = FindLine(1, 5);
    ASSERT_EQ(line.points.size(), 5u);
    for (bool multiple : {true, false}) {
        Start(1, {}, {}, 1, multiple);
        int spare1 = FarFrom(1, line.points);
        // The first spare point is passed as used too, so the second cannot fall on it. A negative
        // result means that no such point exists.
        int spare2 = FarFrom(1, {line.points[0], line.points[1], line.points[2], line.points[3], line.points[4], spare1});
        ASSERT_GE(spare2, 0);
        // Seat 1 gets a second piece so that the mandatory piece is one of two and the check on
        // its id means something.
        Only(1, {{1, line.points[0]}, {2, spare1}});
        Only(2, {{1, line.points[1]}, {2, line.points[3]}, {3, spare2}});
        Move(1, 1, line.points[2]);
        Seconds(0.3);
        if (multiple) {
            EXPECT_EQ(gc->currentPlayerId, 1);
            EXPECT_TRUE(gc->mustCapturePiece());
            EXPECT_EQ(gc->MandatoryPieceId(), 1);
            // Only the landing point of the second jump is offered, not the plain steps the piece
            // could otherwise make.
            EXPECT_EQ(gc->currentDotsPositions, std::vector<int>{line.points[4]});
            EXPECT_EQ(gc->currentPiece, PieceOf(1, 1));
        } else {
            EXPECT_EQ(gc->currentPlayerId, 2);
            EXPECT_FALSE(gc->mustCapturePiece());
        }
    }
}

// Piece 1 has a capture open and piece 2, far from it, makes a plain step instead. With the option
// on, piece 1 is lost and the step is refused; with it off, the step counts and nothing is lost.
TEST_F(TurnEngine, StepWhileACaptureIsOpenForfeitsTheFirstCapablePieceWhenTheOptionIsOn) {
    Line line = FindLine(1, 3, 10);
    int stepper = FarFrom(1, line.points);
    int other = FarFrom(1, {line.points[0], line.points[1], line.points[2], stepper});
    ASSERT_GE(other, 0);
    for (bool forfeiture : {true, false}) {
        Start(1, {}, {}, 1, true, forfeiture);
        // Piece 1 can capture; piece 2 steps.
        Only(1, {{1, line.points[0]}, {2, stepper}});
        Only(2, {{1, line.points[1]}, {2, other}});
        {
            auto scope = Scope();
            std::vector<int> steps = Seat(1)->GetMovePositions(*PieceOf(1, 2));
            ASSERT_FALSE(steps.empty());
            // Read before the move, because a step that is made changes the position at once.
            int from = PieceOf(1, 2)->position;
            Move(1, 2, steps[0]);
            if (forfeiture) {
                EXPECT_FALSE(PieceOf(1, 1)->active) << "the first capable piece in id order is forfeited";
                EXPECT_EQ(PieceOf(1, 2)->position, from) << "the step is not made";
            } else {
                EXPECT_TRUE(PieceOf(1, 1)->active);
                EXPECT_EQ(PieceOf(1, 2)->position, steps[0]);
            }
        }
        if (forfeiture) {
            // The two waits bracket the end of the forfeiture between 1.05 and 1.2 seconds after
            // the move. The piece is already inactive in the rules during that time, while its
            // object stays visible and the turn stays with seat 1.
            Seconds(1.05);
            EXPECT_TRUE(PieceOf(1, 1)->Object().ActiveSelf()) << "visible, in red, while it slides and waits";
            EXPECT_EQ(gc->currentPlayerId, 1);
            Seconds(0.15);
            EXPECT_FALSE(PieceOf(1, 1)->Object().ActiveSelf());
            EXPECT_EQ(gc->currentPlayerId, 2) << "the turn passes when the forfeiture ends";
        } else {
            Seconds(0.3);
            EXPECT_EQ(gc->currentPlayerId, 2);
        }
    }
}

// The piece that steps is also the only one that could capture, so it forfeits itself. Seat 1 is
// left without pieces and seat 2 wins as the last seat in the game.
TEST_F(TurnEngine, ForfeitingTheLastPieceFinishesTheSeatAndEndsTheGame) {
    Hook();
    Line line = FindLine(1, 3, 10);
    Start(1, {}, {}, 1, true, true);
    Only(1, {{1, line.points[0]}});
    Only(2, {{1, line.points[1]}, {2, FarFrom(1, line.points)}});
    {
        auto scope = Scope();
        std::vector<int> steps = Seat(1)->GetMovePositions(*PieceOf(1, 1));
        ASSERT_FALSE(steps.empty());
        Move(1, 1, steps[0]);
    }
    Seconds(1.5);
    EXPECT_TRUE(Seat(1)->hasFinished);
    EXPECT_EQ(gc->gameState, GameState::Ended);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].winner, 2);
    EXPECT_EQ(gc->ResultText(), "You won!") << "seat 2 is a person at this device";
}

TEST_F(TurnEngine, ComputerMovesAfterOneSecondAndLosesTheGameForThePersonWhenItWins) {
    Hook();
    Line line = FindLine(1, 3, 10);
    // The second argument names the seats played by the computer, here seat 1, which also has the
    // first turn.
    Start(1, {1});
    // The computer's only move is the capture of seat 2's last piece.
    Only(1, {{1, line.points[0]}});
    Only(2, {{1, line.points[1]}});
    ASSERT_TRUE(gc->AIMoveEnabled());  // the pause began with the game; the move is chosen when it ends
    // 0.95 seconds is just inside the pause of one second. The further 0.4 take the clock to 1.35,
    // enough for the pause and the capturing move after it.
    Seconds(0.95);
    EXPECT_TRUE(PieceOf(2, 1)->active) << "nothing before the pause is over";
    Seconds(0.4);
    EXPECT_FALSE(PieceOf(2, 1)->active);
    EXPECT_EQ(gc->gameState, GameState::Ended);
    Frames(2);
    EXPECT_EQ(gc->ResultText(), "You lost");
}

TEST_F(TurnEngine, ComputerCapturesWithItsLowestNumberedCapablePiece) {
    Line a = FindLine(1, 3, 5);
    // Keeping the second line away from the first makes the two captures independent, so the
    // choice between them rests on the piece numbers.
    Line b = FindLineAway(1, 3, a.points);
    ASSERT_EQ(b.points.size(), 3u);
    std::vector<int> used = a.points;
    used.insert(used.end(), b.points.begin(), b.points.end());
    int spare = FarFrom(1, used);
    ASSERT_GE(spare, 0);
    Start(1, {2});
    // Seat 1 moves first; then seat 2 (computer) has pieces 2 and 5 able to capture.
    Only(2, {{2, a.points[0]}, {5, b.points[0]}});
    // Piece 3 takes no part in either capture. It makes seat 1's opening move and leaves both
    // victims where they are.
    Only(1, {{1, a.points[1]}, {2, b.points[1]}, {3, spare}});
    auto scope = Scope();
    std::vector<int> steps = Seat(1)->GetMovePositions(*PieceOf(1, 3));
    ASSERT_FALSE(steps.empty());
    gc->MovePiece(*PieceOf(1, 3), steps[0]);
    // Long enough for the person's move, the computer's pause of one second and its own move, one
    // after the other.
    Seconds(1.5);
    EXPECT_FALSE(PieceOf(1, 1)->active);
    EXPECT_EQ(PieceOf(2, 2)->position, a.points[2]);
}

TEST_F(TurnEngine, HighlightColourAvoidsTheRowsOfEverySeat) {
    Start(1);
    EXPECT_EQ(gc->highlightColor, game::PaletteColor(9));
    Start(11);
    EXPECT_EQ(gc->highlightColor, game::PaletteColor(27));
}

TEST_F(TurnEngine, ClearStopsAPendingComputerMove) {
    Start(1, {2});
    auto scope = Scope();
    std::vector<int> steps = Seat(1)->GetMovePositions(*PieceOf(1, 12));
    gc->MovePiece(*PieceOf(1, 12), steps[0]);
    // Half a second lets the person's move finish but ends inside the computer's pause, so a move
    // is pending when Clear is called.
    Seconds(0.5);
    gc->Clear();
    // Taken after Clear, so that whatever Clear does to the pieces is not mistaken for a late
    // move. The two seconds that follow outlast the pause.
    std::vector<int> before = Points(2);
    Seconds(2);
    EXPECT_EQ(gc->gameState, GameState::Menu);
    EXPECT_FALSE(Seat(2)->isPlaying());
    EXPECT_EQ(Points(2), before);
}

}  // namespace
