// What the settings screen's options do in a game: speeds, the lone move, the view, piece styles.
#include "BoardPoints.h"
#include "GameFixture.h"
#include "engine/io/PreferenceStore.h"
#include "engine/render/Sprite.h"
#include "game/AutoMove.h"
#include "game/GameSettings.h"
#include "presentation/CameraView.h"
#include "services/GameManager.h"

namespace {

struct SettingsEffectsTest : GameFixture {
    void Set(const char* key, int value) { world->Prefs().SetInt(key, value); }

    // Frames from now until the turn has passed to another seat.
    int FramesUntilTurnPasses(int maxFrames = 600) {
        // The seat is noted first and compared after each frame, so the result is the number of
        // frames run, starting at 1. Running out gives -1, which fails the frame checks instead of
        // passing as a quick move.
        int seat = gc->currentPlayerId;
        for (int i = 1; i <= maxFrames; ++i) {
            Frames(1);
            if (gc->currentPlayerId != seat) return i;
        }
        return -1;
    }
    // A person's first step of the game, from its first piece that can step.
    void PlayAStep(int s) {
        // Takes the first target of the first piece that has one, so no chance is involved. FAIL
        // returns from the function, which gtest allows only where the return type is void.
        auto scope = Scope();
        for (game::Piece* p : Seat(s)->pieces) {
            std::vector<int> to = Seat(s)->GetMovePositions(*p);
            if (to.empty()) continue;
            gc->MovePiece(*p, to.front());
            return;
        }
        FAIL() << "no step for seat " << s;
    }
};

TEST_F(SettingsEffectsTest, FastAnimationsHalveAPersonsMove) {
    struct Case {
        int fast;
        int frames;
    };
    // The option is set before Start in each case, and a new game begins each time. One frame
    // either way is allowed for rounding to whole frames.
    for (Case c : {Case{0, 12}, Case{1, 6}}) {
        Set("settings_fast_animations", c.fast);
        Start(1);
        ASSERT_EQ(gc->currentPlayerId, 1);
        PlayAStep(1);
        EXPECT_NEAR(FramesUntilTurnPasses(), c.frames, 1) << "fast " << c.fast;
    }
}

TEST_F(SettingsEffectsTest, FastComputerHalvesItsPauseAndMoveAndFastAnimationsImplyIt) {
    struct Case {
        int fast, fastAi;
        double seconds;
    };
    // Seat 1 is the computer, so the time from the start covers its pause and its move together:
    // 1.2 seconds, or 0.6 when halved. The last case leaves the computer's own option off and
    // still expects 0.6.
    for (Case c : {Case{0, 0, 1.2}, Case{0, 1, 0.6}, Case{1, 0, 0.6}}) {
        Set("settings_fast_animations", c.fast);
        Set("settings_fast_ai_animations", c.fastAi);
        Start(1, {1});
        EXPECT_NEAR(FramesUntilTurnPasses() * DT, c.seconds, 2.5 * DT) << c.fast << c.fastAi;
    }
    // A person's move is not sped up by the computer's option alone.
    Set("settings_fast_animations", 0);
    Set("settings_fast_ai_animations", 1);
    Start(1, {2});
    PlayAStep(1);
    EXPECT_NEAR(FramesUntilTurnPasses(), 12, 1);
}

TEST_F(SettingsEffectsTest, AutomaticMovePlaysALoneMoveAfterAPauseAndOnlyThen) {
    const int variant = 4;
    const rules::NeighbourTable& t = rules::GetPossibleMoves(variant);
    for (int on : {0, 1}) {
        Set("settings_auto_move", on);
        Start(variant);
        // A seat-2 piece with exactly one legal action, hemmed in by two seat-1 pieces that can move.
        int lone = -1;
        // Held for the rest of the pass, as the search and the checks after it both call into the
        // game.
        auto scope = Scope();
        for (int p = 0; p < t.pointCount && lone < 0; ++p)
            for (int d = 0; d < rules::DIRECTION_COUNT && lone < 0; ++d)
                for (int e = d + 1; e < rules::DIRECTION_COUNT && lone < 0; ++e) {
                    // Tries each pair of different directions once, since e starts above d; a
                    // negative neighbour means there is no point that way. All three loops stop as
                    // soon as lone is set.
                    int q = t.Neighbour(p, d), r = t.Neighbour(p, e);
                    if (q < 0 || r < 0) continue;
                    Only(2, {{1, p}});
                    Only(1, {{1, q}, {2, r}});
                    // Asked only after both seats are placed, because the legal actions depend on
                    // the pieces of both.
                    if (Seat(2)->GetAllPossiblePositions(*PieceOf(2, 1)).size() == 1 && Seat(1)->IsAnyMovePossible())
                        lone = p;
                }
        ASSERT_GE(lone, 0);
        // Read before the turn passes, while the piece still stands on its starting point.
        int target = Seat(2)->GetAllPossiblePositions(*PieceOf(2, 1)).front();
        gc->NextPlayer();
        ASSERT_EQ(gc->currentPlayerId, 2);
        int pieceId = 0, to = -1;
        // The lone action is found with the option off as well; the option decides only whether it
        // is played.
        EXPECT_TRUE(game::AutoMove::OnlyAction(pieceId, to));
        // Ends 0.1 seconds before the delay is over, so the piece must not have moved yet. The
        // next 0.5 seconds end 0.4 past it, time enough for the move when the option is on.
        Seconds(game::GameSettings::AUTO_MOVE_DELAY - 0.1);
        EXPECT_EQ(PieceOf(2, 1)->position, lone);
        Seconds(0.5);
        EXPECT_EQ(PieceOf(2, 1)->position, on ? target : lone) << "auto move " << on;
    }
}

TEST_F(SettingsEffectsTest, TiltedViewIsAPerspectiveCameraThatStillTakesTaps) {
    Set("settings_camera_view", 2);
    Start(1, {1});
    engine::Camera* cam = world->MainCamera();
    EXPECT_FALSE(cam->orthographic);
    EXPECT_FLOAT_EQ(cam->tilt, presentation::TILTED_VIEW_ANGLE);
    auto* gm = world->GetInstance<services::GameManager>();
    EXPECT_FLOAT_EQ(gm->cameraStartFieldOfView, cam->fieldOfView);
    EXPECT_GT(cam->fieldOfView, 20);
    EXPECT_LT(cam->fieldOfView, 150);
    // The camera sits below the board's centre, looking up at it.
    EXPECT_LT(cam->Object().Position().y, 0);
    Seconds(1.5);  // the computer's first move
    ASSERT_EQ(gc->currentPlayerId, 2);
    // Taps the first piece that has an action. Its selection shows that a screen point still leads
    // to the right board point through the tilted camera.
    for (game::Piece* p : Seat(2)->pieces) {
        if (Seat(2)->GetAllPossiblePositions(*p).empty()) continue;
        TapPiece(2, p->id);
        EXPECT_EQ(gc->currentPiece, p);
        break;
    }
    // Back to flat at the next start.
    Set("settings_camera_view", 1);
    Start(1, {1});
    // The same camera object is checked as before, so the new start must undo both the projection
    // and the tilt.
    EXPECT_TRUE(cam->orthographic);
    EXPECT_EQ(cam->tilt, 0);
}

TEST_F(SettingsEffectsTest, EachPieceStyleDrawsItsOwnShape) {
    using Shape = engine::SpriteRenderer::Shape;
    // A missing child counts as inactive, so a style may either leave the part out or hide it.
    auto active = [](game::Piece* p, const char* child) {
        engine::GameObject* o = p->Object().Find(child);
        return o && o->ActiveSelf();
    };
    struct Case {
        int type;
        Shape shape;
        bool rim, outline, knob;
    };
    for (Case c : {Case{2, Shape::Polygon, false, true, false}, Case{3, Shape::Circle, true, false, true},
                   Case{7, Shape::Circle, true, false, false}}) {
        Set("settings_piece_type", c.type);
        Start(1);
        for (int s = 1; s <= 2; ++s) {
            game::Piece* p = PieceOf(s, 1);
            EXPECT_EQ(p->Sprite()->shape, c.shape) << c.type;
            EXPECT_EQ(active(p, "Rim"), c.rim) << c.type;
            EXPECT_EQ(active(p, "Outline"), c.outline) << c.type;
            EXPECT_EQ(active(p, "Knob"), c.knob) << c.type;
        }
        // pieceType counts from 0 and the setting from 1: setting 2 gives 1 and setting 3 gives 2.
        // Setting 7 is expected to give 0, the same as setting 1.
        EXPECT_EQ(static_cast<int>(gc->pieceType) + 1, c.type == 7 ? 1 : c.type);
    }
}

}  // namespace
