// Taking moves back: to the last position where a person was to choose, with the computer's
// replies, a capture chain and a forfeiture taken back whole, and never in a multiplayer match.
#include "BoardPoints.h"
#include "GameFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/core/GameObject.h"
#include "rules/BoardTables.h"
#include "ui/UndoButton.h"

namespace {

using game::GameState;

// Finds the first straight run of `length` points, trying each start in order and each direction
// from it. Only the start is held above avoidBelow, so with 10 the search begins at point 11 while
// later points of the line may be lower. The result is empty when no line is long enough.
std::vector<int> LineOf(int variant, int length, int avoidBelow = -1) {
    const rules::NeighbourTable& t = rules::GetPossibleMoves(variant);
    for (int p = avoidBelow + 1; p < t.pointCount; ++p)
        for (int d = 0; d < rules::DIRECTION_COUNT; ++d) {
            std::vector<int> l{p};
            while (static_cast<int>(l.size()) < length) {
                int next = t.Neighbour(l.back(), d);
                if (next < 0) break;
                l.push_back(next);
            }
            if (static_cast<int>(l.size()) == length) return l;
        }
    return {};
}

struct Undo : GameFixture {
    void Move(int s, int id, int point) {
        auto scope = Scope();
        gc->MovePiece(*PieceOf(s, id), point);
    }
    bool DoUndo() {
        auto scope = Scope();
        return gc->Undo();
    }
    // Called after Only has placed pieces by hand, so that undo leads back to the placed position
    // and not to the one from before.
    void Restart() {
        auto scope = Scope();
        gc->RestartUndoHistory();
    }
    // Each active piece's object stands on its point once the slide back is over.
    void ExpectOnTheirPoints(int s) {
        auto scope = Scope();
        for (game::Piece* p : Seat(s)->pieces) {
            // A captured piece must be hidden as well as marked inactive; where its object stands
            // is not compared.
            EXPECT_EQ(p->Object().ActiveSelf(), p->active) << "seat " << s << " piece " << p->id;
            if (!p->active) continue;
            engine::Vector3 d = p->Object().Position() - board->GetDotWorldPosition(p->position);
            // The dot product is the squared distance, so the limit of 1e-6 means within 0.001
            // units.
            EXPECT_LT(engine::Vector3::Dot(d, d), 1e-6f) << "seat " << s << " piece " << p->id;
        }
    }
    float GlyphAlpha() {
        engine::GameObject* o = world->Find("UI/Canvas/GamePanel/UndoButton/Button/Text");
        // A missing glyph gives -1, which is no real alpha, so the check fails instead of crashing
        // on null.
        return o && o->GetComponent<engine::Text>() ? o->GetComponent<engine::Text>()->color.a : -1;
    }
    engine::Button* UndoButtonWidget() {
        engine::GameObject* o = world->Find("UI/Canvas/GamePanel/UndoButton/Button");
        return o ? o->GetComponent<engine::Button>() : nullptr;
    }
};

TEST_F(Undo, TheFirstMoveIsTakenBackWithTheComputersReplyAndNothingIsLeftToUndo) {
    Start(1, {2});
    Frames(2);
    std::vector<int> start1 = Points(1), start2 = Points(2);
    EXPECT_FALSE(gc->CanUndo()) << "nothing to take back before the first move";
    ASSERT_NE(UndoButtonWidget(), nullptr);
    EXPECT_TRUE(UndoButtonWidget()->Object().ActiveSelf());
    EXPECT_FALSE(UndoButtonWidget()->IsInteractable()) << "greyed";
    EXPECT_EQ(GlyphAlpha(), ui::UndoButton::DISABLED_GLYPH_ALPHA) << "its glyph greyed with it";
    int target = -1;
    {
        auto scope = Scope();
        // The first piece that can act sets target, and that keeps the later passes from moving a
        // second piece.
        for (game::Piece* p : Seat(1)->pieces)
            if (std::vector<int> t = Seat(1)->GetAllPossiblePositions(*p); !t.empty() && target < 0) {
                target = t[0];
                gc->MovePiece(*p, target);
            }
    }
    ASSERT_GE(target, 0);
    // Long enough for the person's move and too short for the computer's pause and reply, so the
    // undo is asked about in between.
    Seconds(0.3);
    EXPECT_EQ(gc->currentPlayerId, 2);
    EXPECT_TRUE(gc->CanUndo()) << "while the computer thinks, the person's move can be taken back";
    Seconds(1.5);
    ASSERT_EQ(gc->currentPlayerId, 1) << "the computer has replied";
    EXPECT_NE(Points(2), start2);
    EXPECT_TRUE(UndoButtonWidget()->IsInteractable());
    EXPECT_EQ(GlyphAlpha(), 1.0f);
    world->GetInput().QueueUndo();  // Ctrl+Z
    // One frame puts the positions back in the rules; the objects then take up to 0.3 seconds to
    // slide there, and moves stay disabled for that time.
    Frames(1);
    EXPECT_EQ(Points(1), start1);
    EXPECT_EQ(Points(2), start2) << "the computer's reply goes too";
    EXPECT_EQ(gc->Ply(), 0);
    EXPECT_EQ(gc->currentPlayerId, 1);
    EXPECT_FALSE(gc->MoveEnabled()) << "the pieces are still sliding back";
    Seconds(0.3);
    EXPECT_TRUE(gc->MoveEnabled());
    ExpectOnTheirPoints(1);
    ExpectOnTheirPoints(2);
    EXPECT_FALSE(gc->CanUndo());
    EXPECT_FALSE(DoUndo());
    Frames(1);
    EXPECT_FALSE(UndoButtonWidget()->IsInteractable());
    // Well beyond the time the computer needs for a turn, so a reply left over from before the
    // undo would have shown itself.
    Seconds(3);
    EXPECT_EQ(gc->currentPlayerId, 1) << "the computer does not move on its own after an undo";
}

TEST_F(Undo, ACaptureChainIsTakenBackWholeEvenFromItsMiddle) {
    // Five points hold a double capture: the attacker on the first, victims on the second and
    // fourth, landings on the third and fifth.
    std::vector<int> line = LineOf(1, 5);
    ASSERT_EQ(line.size(), 5u);
    for (bool fromTheMiddle : {false, true}) {
        Start(1);
        // The spares are chosen away from the line so that they do not block or lengthen the
        // chain. Seat 2's spare also leaves it a piece after both captures; without one the game
        // could end before the undo.
        int spare1 = FarFrom(1, line);
        std::vector<int> used = line;
        used.push_back(spare1);
        int spare2 = FarFrom(1, used);
        ASSERT_GE(spare2, 0);
        Only(1, {{1, line[0]}, {2, spare1}});
        Only(2, {{1, line[1]}, {2, line[3]}, {3, spare2}});
        Restart();
        std::vector<int> before1 = Points(1), before2 = Points(2);
        Move(1, 1, line[2]);
        Seconds(0.6);
        // From the third point the victim on the fourth can be taken at once, so the turn stays
        // with seat 1 and the chain is open.
        ASSERT_TRUE(gc->mustCapturePiece());
        // In the second pass the undo comes while the chain is still open. Both passes must reach
        // the same position, the one before the first capture.
        if (!fromTheMiddle) {
            Move(1, 1, line[4]);
            Seconds(0.6);
            ASSERT_EQ(gc->currentPlayerId, 2);
            EXPECT_FALSE(PieceOf(2, 2)->Object().ActiveSelf());
        }
        EXPECT_FALSE(PieceOf(2, 1)->Object().ActiveSelf());
        ASSERT_TRUE(DoUndo());
        Seconds(0.3);
        EXPECT_EQ(Points(1), before1) << (fromTheMiddle ? "middle" : "end");
        EXPECT_EQ(Points(2), before2) << "both captured pieces are back";
        EXPECT_EQ(gc->currentPlayerId, 1);
        EXPECT_FALSE(gc->mustCapturePiece());
        // The piece that was capturing must be let go as well, or it would stay chosen after its
        // chain is gone.
        EXPECT_EQ(gc->currentPiece, nullptr);
        ExpectOnTheirPoints(1);
        ExpectOnTheirPoints(2);
        // The same chain can be played again from the restored position.
        Move(1, 1, line[2]);
        Seconds(0.3);
        EXPECT_TRUE(gc->mustCapturePiece());
        EXPECT_FALSE(Seat(2)->GetPieceById(1)->active);
    }
}

TEST_F(Undo, AForfeitedPieceComesBackAndAFinishedSeatPlaysAgain) {
    std::vector<int> line = LineOf(1, 3, 10);
    int stepper = FarFrom(1, line);
    std::vector<int> used = line;
    used.push_back(stepper);
    int other = FarFrom(1, used);
    ASSERT_GE(other, 0);
    Start(1, {}, {}, 1, true, true);
    // Piece 1 can capture along the line, but the test steps with piece 2 instead. That costs seat
    // 1 the piece that should have captured, as the check for an inactive piece 1 shows.
    Only(1, {{1, line[0]}, {2, stepper}});
    Only(2, {{1, line[1]}, {2, other}});
    Restart();
    std::vector<int> before1 = Points(1), before2 = Points(2);
    int step = -1;
    {
        auto scope = Scope();
        step = Seat(1)->GetMovePositions(*PieceOf(1, 2))[0];
    }
    Move(1, 2, step);
    // Covers the step and the removal of the forfeited piece, after which seat 2 is to play.
    Seconds(1.3);
    ASSERT_EQ(gc->currentPlayerId, 2);
    ASSERT_FALSE(PieceOf(1, 1)->active);
    // A single undo has to bring back both the step and the forfeited piece.
    ASSERT_TRUE(DoUndo());
    Seconds(0.3);
    EXPECT_EQ(Points(1), before1);
    EXPECT_EQ(Points(2), before2);
    EXPECT_EQ(gc->currentPlayerId, 1);
    ExpectOnTheirPoints(1);

    // A forfeiture of the last piece ends the game; the ended game offers nothing to take back.
    Start(1, {}, {}, 1, true, true);
    // Seat 1 now has only the piece that could capture. Stepping with it forfeits it, which leaves
    // the seat without pieces and ends the game.
    Only(1, {{1, line[0]}});
    Only(2, {{1, line[1]}, {2, other}});
    Restart();
    {
        auto scope = Scope();
        step = Seat(1)->GetMovePositions(*PieceOf(1, 1))[0];
    }
    Move(1, 1, step);
    Seconds(1.5);
    ASSERT_EQ(gc->gameState, GameState::Ended);
    EXPECT_FALSE(gc->CanUndo());
    EXPECT_FALSE(DoUndo());
}

TEST_F(Undo, NotOfferedInAMultiplayerMatchNorWithoutAPerson) {
    Start(1);
    Frames(2);
    {
        auto scope = Scope();
        for (game::Piece* p : Seat(1)->pieces)
            if (std::vector<int> t = Seat(1)->GetAllPossiblePositions(*p); !t.empty()) {
                gc->MovePiece(*p, t[0]);
                // One move is enough, and the turn is no longer seat 1's to use after it.
                break;
            }
    }
    Seconds(0.3);
    // Shows first that undo is possible here, so the refusals that follow come from the game type
    // alone.
    ASSERT_TRUE(gc->CanUndo());
    std::vector<int> after = Points(1);
    gc->gameType = game::GameType::Multiplayer;
    // The button follows the game type when a frame runs, not at the assignment.
    Frames(1);
    EXPECT_FALSE(gc->UndoOffered());
    EXPECT_FALSE(gc->CanUndo());
    EXPECT_FALSE(UndoButtonWidget()->Object().ActiveSelf()) << "hidden in a match";
    // Tries both ways in, the queued shortcut here and the direct call below.
    world->GetInput().QueueUndo();
    Frames(1);
    EXPECT_FALSE(DoUndo());
    EXPECT_EQ(Points(1), after) << "Ctrl+Z does nothing in a match";
    // Set back so that the next refusal rests on the seats alone.
    gc->gameType = game::GameType::Singleplayer;

    Start(1, {1, 2});
    Frames(1);
    EXPECT_FALSE(gc->UndoOffered()) << "only computers play";
    EXPECT_FALSE(UndoButtonWidget()->Object().ActiveSelf());
}

}  // namespace
