// A new game after a capture: every piece is back on its starting point, still, and as easy to tap
// as the scene made it, however soon after the capture the game restarts.
#include <gtest/gtest.h>

#include "engine/core/Physics.h"
#include "game/BoardPoints.h"
#include "game/GameFixture.h"

namespace {

struct Restart : GameFixture {
    std::vector<int> line;  // a capture from line[0] over line[1] to line[2]
    engine::Vector2 sceneSize;

    // Seat 1 captures seat 2's piece 1; seat 2 keeps a far piece, so the game goes on.
    void Capture() {
        Start(1);
        const rules::NeighbourTable& t = rules::GetPossibleMoves(1);
        for (int p = 0; p < t.pointCount && line.empty(); ++p)
            for (int d = 0; d < rules::DIRECTION_COUNT && line.empty(); ++d) {
                int b = t.Neighbour(p, d), c = b >= 0 ? t.Neighbour(b, d) : -1;
                if (c >= 0) line = {p, b, c};
            }
        ASSERT_EQ(line.size(), 3u);
        sceneSize = PieceOf(2, 1)->Object().GetComponent<engine::BoxCollider>()->size;
        Only(1, {{1, line[0]}});
        Only(2, {{1, line[1]}, {2, FarFrom(1, line)}});
        auto scope = Scope();
        gc->MovePiece(*PieceOf(1, 1), line[2]);
    }
    engine::Vector3 StartOf(int seat, int id) {
        auto scope = Scope();
        return board->GetDotWorldPosition(PieceOf(seat, id)->initPosition);
    }
};

TEST_F(Restart, ARematchDuringTheFlyOffLeavesThePieceOnItsStartingPoint) {
    Capture();
    Seconds(0.3);  // the slide is over; the captured piece is on its way off the board
    ASSERT_FALSE(PieceOf(2, 1)->active);
    ASSERT_TRUE(PieceOf(2, 1)->Object().ActiveSelf());
    {
        auto scope = Scope();
        gc->Rematch();
    }
    Seconds(0.5);
    game::Piece* p = PieceOf(2, 1);
    EXPECT_TRUE(p->active);
    EXPECT_TRUE(p->Object().ActiveSelf());
    engine::Vector3 at = p->Object().Position(), want = StartOf(2, 1);
    EXPECT_NEAR(at.x, want.x, 1e-4);
    EXPECT_NEAR(at.y, want.y, 1e-4);
}

TEST_F(Restart, ACapturedPieceGetsTheScenesColliderBackAtTheNextGame) {
    Capture();
    Seconds(1);
    auto* collider = PieceOf(2, 1)->Object().GetComponent<engine::BoxCollider>();
    ASSERT_LT(collider->size.x, sceneSize.x) << "the capture shrinks it";
    {
        auto scope = Scope();
        gc->Rematch();
    }
    EXPECT_FLOAT_EQ(collider->size.x, sceneSize.x);
    EXPECT_FLOAT_EQ(collider->size.y, sceneSize.y);
}

}  // namespace
