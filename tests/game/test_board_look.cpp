// How the board shows a game: its surface, pieces that keep clear of each other and have depth in
// every style, target marks that flash with their edge, the marks of the last move, and the ring
// round the selected piece.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "game/GameFixture.h"
#include "game/Palette.h"
#include "game/PieceStyle.h"
#include "presentation/Flashing.h"
#include "ui/GameUI.h"

namespace {

struct BoardLook : GameFixture {
    engine::SpriteRenderer* SpriteAt(engine::GameObject* o) {
        return o ? o->GetComponent<engine::SpriteRenderer>() : nullptr;
    }
    // The pieces that wear the selection's ring now.
    std::vector<game::Piece*> Ringed() {
        auto scope = Scope();
        std::vector<game::Piece*> out;
        for (int s = 1; s <= board->PlayersCount(); ++s)
            for (game::Piece* p : Seat(s)->pieces)
                if (p->SelectionShown()) out.push_back(p);
        return out;
    }
};

TEST_F(BoardLook, EveryBoardHasASurfaceUnderItsPointsAndPiecesClearOfEachOther) {
    for (int variant : {1, 2, 3, 4, 5, 11, 12, 13}) {
        SCOPED_TRACE("board " + std::to_string(variant));
        Start(variant, {2});
        Frames(2);
        auto scope = Scope();
        engine::GameObject* active = board->ActiveBoard();
        ASSERT_NE(active, nullptr);
        engine::SpriteRenderer* surface = SpriteAt(active->Find("Surface"));
        ASSERT_NE(surface, nullptr);
        EXPECT_LT(surface->sortingOrder, 0) << "under the lines";
        // Every point lies inside the surface's (convex) outline, with room for a piece around it.
        const auto& hull = surface->points;
        ASSERT_GE(hull.size(), 3u);
        float closest = 1e9f;
        for (int p = 0; p < board->DotCount(); ++p) {
            engine::Vector3 at = board->GetDotWorldPosition(p);
            for (size_t i = 0; i < hull.size(); ++i) {
                engine::Vector2 a = hull[i], b = hull[(i + 1) % hull.size()];
                engine::Vector2 e = b - a;
                float inside = (e.x * (at.y - a.y) - e.y * (at.x - a.x)) / e.Magnitude();
                EXPECT_GT(inside, board->PieceDiameter() / 2) << "point " << p;
            }
            for (int q = p + 1; q < board->DotCount(); ++q)
                closest = std::min(closest, engine::Vector3::Distance(at, board->GetDotWorldPosition(q)));
        }
        // The surface is the background leaning a little towards the lines.
        engine::Color bg = world->MainCamera()->backgroundColor;
        EXPECT_NE(surface->color, bg);
        EXPECT_LE(std::abs(surface->color.r - bg.r), 0.2f);
        // Pieces never touch: at most 0.82 of the closest two points' distance across.
        EXPECT_LE(board->PieceDiameter(), 0.82f * closest + 1e-4f);
        game::Piece* piece = PieceOf(1, 1);
        float drawn = piece->Sprite()->size.x * piece->Object().LossyScale().x;
        EXPECT_NEAR(drawn, board->PieceDiameter(), 1e-4f);
    }
}

TEST_F(BoardLook, PiecesOfEveryStyleHaveAShadowBelowEveryPieceAndAShineOnThem) {
    Start(1, {2});
    auto scope = Scope();
    game::Piece* piece = PieceOf(1, 1);
    for (int style : {1, 2, 3}) {
        SCOPED_TRACE("style " + std::to_string(style));
        game::PieceStyle::Apply(*piece, style);
        engine::SpriteRenderer* shadow = SpriteAt(piece->Object().Find("Shadow"));
        engine::SpriteRenderer* shine = SpriteAt(piece->Object().Find("Shine"));
        ASSERT_TRUE(shadow && shine);
        EXPECT_TRUE(shadow->Object().ActiveSelf() && shine->Object().ActiveSelf());
        // Under the lowest part of any piece (the pawn's outline), so that it falls on no piece.
        EXPECT_LT(shadow->sortingOrder, piece->Sprite()->sortingOrder - 1);
        EXPECT_GT(shine->sortingOrder, piece->Sprite()->sortingOrder);
        EXPECT_GT(shadow->blur, 0);
        EXPECT_GT(shine->blur, 0);
        // The light comes from the upper left of the screen.
        EXPECT_GT(shadow->screenShift.x, 0);
        EXPECT_LT(shadow->screenShift.y, 0);
        EXPECT_LT(shine->screenShift.x, 0);
        EXPECT_GT(shine->screenShift.y, 0);
        EXPECT_EQ(shadow->shape, style == 2 ? engine::SpriteRenderer::Shape::Polygon
                                            : engine::SpriteRenderer::Shape::Circle);
        EXPECT_EQ(shadow->color.r + shadow->color.g + shadow->color.b, 0);
    }
}

TEST_F(BoardLook, TargetMarksAreLargeWithAnEdgeThatFlashesWithThem) {
    Start(1, {2});
    Frames(2);
    TapPiece(1, 12);  // reaches point 16
    ASSERT_FALSE(gc->currentDotsPositions.empty());
    auto scope = Scope();
    engine::GameObject* dot = board->GetDotObject(gc->currentDotsPositions.front());
    ASSERT_TRUE(dot && dot->ActiveSelf());
    engine::SpriteRenderer* mark = SpriteAt(dot);
    engine::SpriteRenderer* edge = SpriteAt(dot->Find("Edge"));
    ASSERT_TRUE(mark && edge);
    EXPECT_GE(mark->size.x, 0.65f * board->PieceDiameter());
    EXPECT_EQ(edge->size.x, mark->size.x);
    float edgeAlpha = 0;
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 150; ++i) {
        Frames(1);
        float a = dot->GetComponent<presentation::Flashing>()->a;
        EXPECT_NEAR(mark->color.a, a, 1e-4f);
        EXPECT_NEAR(edge->color.a, a * 0.85f, 1e-3f) << "the edge keeps its own share of the mark's alpha";
        edgeAlpha = std::max(edgeAlpha, edge->color.a);
        sawLow |= a < 0.1f;
        sawHigh |= a > 0.9f;
    }
    EXPECT_TRUE(sawLow && sawHigh) << "still flashing";
    EXPECT_GT(edgeAlpha, 0.8f);
}

TEST_F(BoardLook, TheLastMoveIsMarkedUntilTheNextWhenItsMarksFadeOut) {
    Start(1);  // two people: every move is made here
    Frames(2);
    auto scope = Scope();
    EXPECT_EQ(board->MoveMarkPoint(false), -1) << "nothing marked at the start";
    gc->MovePiece(*PieceOf(1, 12), 16);
    EXPECT_EQ(board->MoveMarkPoint(false), 11);
    EXPECT_EQ(board->MoveMarkPoint(true), 16);
    engine::GameObject* active = board->ActiveBoard();
    auto visible = [&](const std::string& name) {
        engine::GameObject* o = active->Find(name);
        auto* s = o ? o->GetComponent<engine::SpriteRenderer>() : nullptr;
        return o && o->ActiveSelf() && s && s->color.a > 0.05f ? s : nullptr;
    };
    Seconds(0.5);
    engine::SpriteRenderer* to = visible("LastMoveTo1");
    engine::SpriteRenderer* from = visible("LastMoveFrom1");
    ASSERT_TRUE(to && from);
    EXPECT_GT(to->size.x, board->PieceDiameter()) << "the landing ring shows round the piece";
    EXPECT_LT(to->sortingOrder, PieceOf(1, 12)->Sprite()->sortingOrder - 2) << "under the piece and its shadow";
    EXPECT_EQ(engine::Vector3::Distance(to->Object().Position(), board->GetDotWorldPosition(16)), 0);
    // The next move: its marks show, the last ones fade out within the fade time.
    gc->MovePiece(*PieceOf(2, 12), 20);
    EXPECT_EQ(board->MoveMarkPoint(true), 20);
    Frames(2);
    EXPECT_NE(visible("LastMoveTo1"), nullptr) << "still fading";
    Seconds(game::Board::MOVE_MARK_FADE + 0.05);
    EXPECT_EQ(visible("LastMoveTo1"), nullptr);
    EXPECT_NE(visible("LastMoveTo0"), nullptr);
    // A new game starts unmarked.
    gc->Rematch();
    EXPECT_EQ(board->MoveMarkPoint(true), -1);
    EXPECT_EQ(visible("LastMoveTo0"), nullptr);
}

TEST_F(BoardLook, TheSelectedPieceWearsARingThatGoesWithTheSelection) {
    using V = std::vector<game::Piece*>;
    Start(1, {2});
    Frames(2);
    EXPECT_EQ(Ringed(), V{});
    TapPiece(1, 12);
    ASSERT_EQ(gc->currentPiece, PieceOf(1, 12));
    EXPECT_EQ(Ringed(), V{PieceOf(1, 12)});
    {
        // Round the piece, close to it, between the shadows and every piece's body.
        auto scope = Scope();
        game::Piece* piece = PieceOf(1, 12);
        float d = piece->Sprite()->size.x;
        engine::GameObject* ring = piece->Object().Find("Selection");
        ASSERT_NE(ring, nullptr);
        for (const char* part : {"Edge", "Band"}) {
            engine::SpriteRenderer* s = SpriteAt(ring->Find(part));
            ASSERT_NE(s, nullptr) << part;
            EXPECT_EQ(s->shape, engine::SpriteRenderer::Shape::Ring);
            EXPECT_GT(s->size.x / 2, 0.55f * d) << part << " shows outside the piece";
            EXPECT_LE(s->size.x / 2, game::Piece::SELECTION_REACH * d + 1e-4f) << part;
            EXPECT_LT(s->size.x / 2 - s->ringWidth, 0.5f * d) << part << " leaves no gap to the piece";
            EXPECT_LT(s->sortingOrder, piece->Sprite()->sortingOrder - 1) << part;
            EXPECT_GT(s->sortingOrder, SpriteAt(piece->Object().Find("Shadow"))->sortingOrder) << part;
        }
        EXPECT_EQ(piece->Sprite()->color, game::GameController::SELECTED_PIECE_COLOR) << "still yellow";
    }
    TapPiece(1, 12);  // the same piece again drops the selection
    EXPECT_EQ(gc->currentPiece, nullptr);
    EXPECT_EQ(Ringed(), V{});
    TapPiece(1, 12);
    TapPiece(1, 13);  // another own piece takes the ring over
    EXPECT_EQ(Ringed(), V{PieceOf(1, 13)});
    TapDot(gc->currentDotsPositions.front());  // the move: the ring goes with the selection
    EXPECT_EQ(gc->currentPiece, nullptr);
    EXPECT_EQ(Ringed(), V{});
    Seconds(2);  // the computer's reply
    TapPiece(1, 12);
    ASSERT_EQ(Ringed(), V{PieceOf(1, 12)});
    {
        auto scope = Scope();
        gc->Rematch();
    }
    EXPECT_EQ(Ringed(), V{}) << "a new game starts with no ring";

    // A capture chain keeps the ring on the jumping piece until the chain ends. Seat 1 on 0 jumps
    // 9 to 22, then 23 to 24.
    Start(4, {2});
    Frames(2);
    Only(1, {{1, 0}, {2, 2}});
    Only(2, {{1, 9}, {2, 23}, {3, 14}});
    TapPiece(1, 1);
    TapDot(22);
    Frames(15);
    ASSERT_TRUE(gc->mustCapturePiece());
    EXPECT_EQ(Ringed(), V{PieceOf(1, 1)});
    TapDot(24);
    Frames(15);
    EXPECT_EQ(PieceOf(1, 1)->position, 24);
    EXPECT_EQ(Ringed(), V{});
}

// The ring's band matches neither the selected yellow nor any seat's colour, and the band or its
// dark edge stands out from every board's background and surface.
TEST_F(BoardLook, TheSelectionRingReadsOnEveryBoardAndMatchesNoSeat) {
    auto distance = [](engine::Color a, engine::Color b) {
        return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
    };
    const engine::Color band = game::Piece::SELECTION_BAND, edge = game::Piece::SELECTION_EDGE;
    EXPECT_GT(distance(band, game::GameController::SELECTED_PIECE_COLOR), 0.5f);
    for (int i = 1; i <= game::PALETTE_SIZE; ++i)
        EXPECT_GT(distance(band, game::PaletteColor(i)), 0.25f) << "seat colour " << i;
    EXPECT_GT(edge.a, 0.9f);
    for (int variant : {1, 2, 3, 4, 5, 11, 12, 13}) {
        SCOPED_TRACE("board " + std::to_string(variant));
        Start(variant, {2});
        Frames(2);
        auto scope = Scope();
        engine::Color background = world->MainCamera()->backgroundColor;
        engine::Color surface = SpriteAt(board->ActiveBoard()->Find("Surface"))->color;
        for (engine::Color behind : {background, surface})
            EXPECT_GE(std::max(ui::GameUI::ContrastRatio(band, behind), ui::GameUI::ContrastRatio(edge, behind)), 3.0f)
                << behind.r << "," << behind.g << "," << behind.b;
    }
    // And on the extremes a player may choose for the background.
    for (engine::Color behind : {engine::Color{0, 0, 0, 1}, engine::Color{1, 1, 1, 1}, engine::Color{0.5f, 0.5f, 0.5f, 1}})
        EXPECT_GE(std::max(ui::GameUI::ContrastRatio(band, behind), ui::GameUI::ContrastRatio(edge, behind)), 3.0f)
            << behind.r;
}

}  // namespace
