// The points a selected piece can reach flash in the highlight colour, each selection from a fresh
// fade-in.
#include "engine/render/Sprite.h"
#include "game/GameFixture.h"
#include "presentation/Flashing.h"

namespace {

struct HighlightFlashing : GameFixture {
    engine::SpriteRenderer* DotSprite(int point) {
        return board->GetDotObject(point)->GetComponent<engine::SpriteRenderer>();
    }
};

TEST_F(HighlightFlashing, EveryBoardPointCarriesAFlashingAnimator) {
    Start(1, {2});
    for (int p = 0; p < board->DotCount(); ++p)
        EXPECT_NE(board->GetDotObject(p)->GetComponent<presentation::Flashing>(), nullptr) << p;
}

TEST_F(HighlightFlashing, ASelectionShowsItsPointsFadingInAndAnotherSelectionStartsThemAfresh) {
    Start(1, {2});
    Frames(2);
    TapPiece(1, 12);  // the piece that reaches point 16 at the start of a game
    ASSERT_EQ(gc->currentDotsPositions, (std::vector<int>{16}));
    engine::SpriteRenderer* dot = DotSprite(16);
    EXPECT_TRUE(board->GetDotObject(16)->ActiveSelf());
    EXPECT_LT(dot->color.a, 0.2f) << "just shown: the fade-in has only begun";
    EXPECT_FLOAT_EQ(dot->color.r, gc->highlightColor.r);
    EXPECT_FLOAT_EQ(dot->color.g, gc->highlightColor.g);
    EXPECT_FLOAT_EQ(dot->color.b, gc->highlightColor.b);
    Seconds(0.2);
    EXPECT_NEAR(dot->color.a, 0.5f, 0.1f);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(dot->color.a, 1) << "held at full";
    // Deselect and select again in the middle of the hold: the pulse starts over.
    TapPiece(1, 12);
    EXPECT_FALSE(board->GetDotObject(16)->ActiveSelf());
    TapPiece(1, 12);
    ASSERT_TRUE(board->GetDotObject(16)->ActiveSelf());
    EXPECT_LT(dot->color.a, 0.2f);
    Seconds(0.2);
    EXPECT_NEAR(dot->color.a, 0.5f, 0.1f);
}

}  // namespace
