// Pieces' animations and the board input: selecting, moving by taps, and the click choice rules.
#include "GameFixture.h"
#include "engine/render/Sprite.h"
#include "rules/BoardTables.h"

namespace {

// Moves pieces directly and by simulated taps, then steps frames to see the board's state and its
// animation separately. A move changes the piece's point at once, while its object slides for
// twelve frames and the turn passes only on landing. Selection is followed through the current
// piece, its target list, the lit dots and the piece's colour, which have to change together.
struct BoardInput : GameFixture {};

TEST_F(BoardInput, StepTakesAFifthOfASecondAndCountsOnItsNewPointAtOnce) {
    Start(1);
    auto scope = Scope();
    game::Piece* p = PieceOf(1, 12);  // on point 11
    ASSERT_EQ(p->position, 11);
    EXPECT_EQ(Seat(1)->GetAllPossiblePositions(*p), std::vector<int>{16}) << "only 16: 6 and 12 are its own";
    engine::Vector3 target = board->GetDotWorldPosition(16);
    gc->MovePiece(*p, 16);
    EXPECT_EQ(p->position, 16);
    EXPECT_EQ(p->oldPosition, 11);
    // Six of the twelve frames is the middle of the slide, where the rise shows clearly; smaller z
    // is nearer the viewer.
    Frames(6);
    EXPECT_LT(p->Object().Position().z, -0.5f) << "raised towards the viewer half way";
    EXPECT_GE(p->Object().Position().z, -game::Piece::MAX_RISE - 1e-4f);
    // The turn has not passed yet, though the piece already counts on point 16.
    EXPECT_EQ(gc->currentPlayerId, 1);
    Frames(6);
    EXPECT_NEAR(engine::Vector3::Distance(p->Object().Position(), target), 0, 1e-4);
    EXPECT_EQ(gc->currentPlayerId, 2);
}

TEST_F(BoardInput, CapturedPiecesFlyOffTowardsTheirSide) {
    struct Case {
        int capturingSeat, capturedSeat;
        float targetY;
    };
    for (const Case& c : {Case{2, 1, 100}, Case{1, 2, -100}}) {
        Start(11);
        const rules::NeighbourTable& t = rules::GetPossibleMoves(11);
        // Any straight line of three points away from the other pieces.
        int a = 17, m = t.Neighbour(a, rules::DIRECTION_RIGHT), l = t.Neighbour(m, rules::DIRECTION_RIGHT);
        // All four seats are emptied first, so no starting piece can stand on the line or offer
        // another capture.
        for (int s = 1; s <= 4; ++s) Only(s, {});
        Only(c.capturingSeat, {{1, a}});
        // The second piece on 0 keeps the capture from taking that seat's last one.
        Only(c.capturedSeat, {{1, m}, {2, 0}});
        Only(3, {{1, 36}});
        auto scope = Scope();
        // The turn is set by hand because the first case has seat 2 capturing, while a new game
        // begins with seat 1.
        gc->currentPlayerId = c.capturingSeat;
        gc->MovePiece(*PieceOf(c.capturingSeat, 1), l);
        Frames(6);
        EXPECT_TRUE(PieceOf(c.capturedSeat, 1)->active) << "the captured piece stays until the capturer lands";
        // Thirteen frames in all, one more than the slide takes, so the capturer has landed.
        Frames(7);
        EXPECT_FALSE(PieceOf(c.capturedSeat, 1)->active);
        Frames(14);
        EXPECT_NEAR(PieceOf(c.capturedSeat, 1)->Object().Position().y, c.targetY, 1e-3);
        // The captured object is hidden only after it has reached its side, hence the separate
        // check two frames later.
        Frames(2);
        EXPECT_FALSE(PieceOf(c.capturedSeat, 1)->Object().ActiveSelf());
    }
}

TEST_F(BoardInput, TapsSelectMoveAndDeselect) {
    Start(1);
    auto scope = Scope();
    TapPiece(1, 12);
    EXPECT_EQ(gc->currentPiece, PieceOf(1, 12));
    EXPECT_EQ(gc->currentDotsPositions, std::vector<int>{16});
    EXPECT_EQ(PieceOf(1, 12)->Sprite()->color, game::GameController::SELECTED_PIECE_COLOR);
    EXPECT_TRUE(board->GetDotObject(16)->ActiveSelf());

    TapPiece(1, 12);  // the selected piece again: deselect
    EXPECT_EQ(gc->currentPiece, nullptr);
    EXPECT_FALSE(board->GetDotObject(16)->ActiveSelf());
    EXPECT_EQ(PieceOf(1, 12)->Sprite()->color, Seat(1)->color);

    TapPiece(1, 12);
    TapPiece(1, 14);  // another own piece: the selection moves
    EXPECT_EQ(gc->currentPiece, PieceOf(1, 14));
    // Dot 16 may still be lit only if it is the newly selected piece's sole target.
    EXPECT_FALSE(board->GetDotObject(16)->ActiveSelf() && gc->currentDotsPositions != std::vector<int>{16});

    TapPiece(2, 1);  // an opposing piece: deselect
    EXPECT_EQ(gc->currentPiece, nullptr);

    TapPiece(1, 12);
    // Unlike a tap on an opposing piece, a tap on empty space keeps the selection.
    TapAt({500, 500, 0});  // nothing there at all: unchanged
    EXPECT_EQ(gc->currentPiece, PieceOf(1, 12));

    TapDot(16);
    EXPECT_EQ(gc->currentPiece, nullptr);
    EXPECT_EQ(PieceOf(1, 12)->position, 16);
    // Longer than the slide of 0.2 seconds, so the turn has passed by then.
    Seconds(0.3);
    EXPECT_EQ(gc->currentPlayerId, 2);
}

TEST_F(BoardInput, TwoFingersUseTheMouseReaderAndAHeldTouchDoesNothing) {
    Start(1);
    auto scope = Scope();
    engine::Camera* cam = world->MainCamera();
    engine::Vector3 s = cam->WorldToScreenPoint(PieceOf(1, 12)->Object().Position());
    world->GetInput().QueueTouch(0, {s.x, s.y});
    // The second finger goes down in the same frame, so the first one, though right on a piece,
    // must not select it.
    world->GetInput().QueueTouch(1, {10, 10});
    Frames(1);
    EXPECT_EQ(gc->currentPiece, nullptr);
    world->GetInput().QueueTouchEnd(1, {10, 10});
    // One finger is left, but only a touch that begins counts as a tap; otherwise lifting the
    // other finger would select the piece.
    Frames(2);  // finger 0 is still down, but it began earlier
    EXPECT_EQ(gc->currentPiece, nullptr);
    world->GetInput().QueueTouchEnd(0, {s.x, s.y});
    Frames(1);
    // The same screen point as the ignored touch, which shows that the position was not what kept
    // the piece unselected.
    world->GetInput().QueueMouseButton(0, true, {s.x, s.y});
    Frames(1);
    EXPECT_EQ(gc->currentPiece, PieceOf(1, 12)) << "the mouse works when no single touch is down";
}

}  // namespace
