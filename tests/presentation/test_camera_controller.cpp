// The board camera on the real scene: the start view of a game, zoom and pan by touch, mouse and
// wheel, their limits, the easing, and the way back to the start view.
#include <cmath>

#include "CameraFixture.h"

namespace {

using Rotation = game::GameController::Rotation;
using game::GameState;

// The centre of the 1080 x 1920 portrait screen. In landscape it is off centre but still on the
// screen, and a pinch counts only by how its span changes.
constexpr engine::Vector2 MIDDLE{540, 960};

// Plays a game on the real scene, feeds it touches, mouse moves or wheel notches, and checks two
// things that differ in time. Zoom() and Move() are what the controller is heading for and change
// in the frame of the input, while the camera eases after them, so a test reads the targets at
// once and lets seconds pass before it reads the camera. Start sets up the view that limits are
// measured from, and loops call Clear inside a scope before they start the next game.
struct CameraControl : CameraFixture {};

// The numbers in the other tests follow from these settings: 0.1 units per pixel of a pinch, 30
// per unit of the wheel axis, an easing rate of 15, and 0.15 and 2 for dragging by touch and
// mouse. A change in the scene has to be carried over to them.
TEST_F(CameraControl, TheSceneCameraCarriesTheDefaultSettings) {
    presentation::CameraController* c = Controller();
    ASSERT_NE(c, nullptr);
    presentation::CameraController defaults;
    EXPECT_EQ(c->mPerspectiveZoomSpeed, 15);
    EXPECT_FLOAT_EQ(c->mPerspectiveTouchZoomSensitivity, 0.1f);
    EXPECT_EQ(c->mPerspectiveMouseZoomSensitivity, 15);
    EXPECT_EQ(c->mMinPerspectiveFieldOfView, 20);
    EXPECT_EQ(c->mMaxPerspectiveFieldOfViewPortrait, 150);
    EXPECT_EQ(c->mMaxPerspectiveFieldOfViewLandscape, 150);
    EXPECT_EQ(c->mOrthographicZoomSpeed, 15);
    EXPECT_FLOAT_EQ(c->mOrthographicTouchZoomSensitivity, 0.1f);
    EXPECT_EQ(c->mOrthographicMouseZoomSensitivity, 30);
    EXPECT_EQ(c->mMinOrthographicSize, 20);
    EXPECT_EQ(c->mMaxOrthographicSizePortrait, 110);
    EXPECT_EQ(c->mMaxOrthographicSizeLandscape, 70);
    EXPECT_EQ(c->mMoveSpeed, 15);
    EXPECT_FLOAT_EQ(c->mTouchMoveSensitivity, 0.15f);
    EXPECT_EQ(c->mMouseMoveSensitivity, 2);
    // The scene states the component's own defaults.
    EXPECT_EQ(c->mOrthographicMouseZoomSensitivity, defaults.mOrthographicMouseZoomSensitivity);
    EXPECT_EQ(c->mMaxOrthographicSizeLandscape, defaults.mMaxOrthographicSizeLandscape);
}

TEST_F(CameraControl, TheBannerInLandscapeMovesTheStartViewAwayFromItAndKeepsTheBoardOffIt) {
    // On every roll the camera moves away from the banner's edge (the direction below) and widens
    // only as far as the board needs to clear the banner's 90 pixels.
    struct Case {
        int variant;
        std::vector<int> ai;
        Rotation rotation;
        engine::Vector2 position;
    };
    const float d = 1;
    const Case cases[] = {
        {5, {}, Rotation::None, {0, -d}},
        {5, {2}, Rotation::UpsideDown, {0, d}},
        {13, {1, 3, 4}, Rotation::Clockwise, {d, 0}},
        {13, {1, 2, 3}, Rotation::Anticlockwise, {-d, 0}},
    };
    // Screen and banner are in place before any game starts, so each start view is worked out with
    // both of them known.
    Screen(1920, 1080);
    Banner(true, 90);
    for (const Case& c : cases) {
        SCOPED_TRACE("variant " + std::to_string(c.variant) + " rotation " +
                     std::to_string(static_cast<int>(c.rotation)));
        Start(c.variant, c.ai);
        Frames(10);
        EXPECT_EQ(gc->BoardRotation, c.rotation);
        float size = Cam()->orthographicSize;
        // Only a lower bound, because how far the view widens depends on the board and its roll.
        EXPECT_GE(size, 38.0f);
        engine::Vector3 p = Cam()->Object().Position();
        // The dot product with the unit direction is the distance moved that way. For {0, -1} a
        // camera at y = -2 gives 2, and a move towards the banner would give a negative number.
        EXPECT_GT(p.x * c.position.x + p.y * c.position.y, 0.5f) << "moved away from the banner";
        EXPECT_EQ(p.z, -100);
        EXPECT_NEAR(Manager()->cameraStartOrthographicSize, size, 1e-4);
        EXPECT_NEAR(Manager()->cameraOffset.x, p.x, 1e-4);
        EXPECT_NEAR(Manager()->cameraOffset.y, p.y, 1e-4);
        // The controller's targets are the start view, so it holds the camera there.
        EXPECT_NEAR(Controller()->Zoom(), size, 1e-4);
        EXPECT_NEAR(Controller()->Move().x, p.x, 1e-4);
        EXPECT_NEAR(Controller()->Move().y, p.y, 1e-4);
        // The scope lasts to the end of the loop's body, so it is closed again before the next
        // Start.
        auto scope = Scope();
        gc->Clear();
    }
}

// The room to pan is twice the difference between the start size and the current size. At the
// start size that is zero, so both limits fall on the start position and the drag of 300 pixels is
// cut to nothing.
TEST_F(CameraControl, AOneFingerDragRightAfterTheSetUpLeavesTheViewWhereItIs) {
    Start(1, {2});
    Frames(2);
    engine::Vector3 before = Cam()->Object().Position();
    Drag(MIDDLE, MIDDLE + engine::Vector2{300, -200}, 10);
    Seconds(0.5);
    EXPECT_EQ(Controller()->Move(), (engine::Vector2{before.x, before.y}))
        << "no room to pan at the start size";
    EXPECT_EQ(Cam()->Object().Position(), before);
}

TEST_F(CameraControl, APinchOfAHundredPixelsInwardsAsksForTenMoreAndTheSizeEasesAtFifteenPerSecond) {
    Start(1, {2});
    Frames(2);
    float z0 = Cam()->orthographicSize;
    engine::Input& in = world->GetInput();
    in.QueueTouch(0, {440, 960});
    in.QueueTouch(1, {640, 960});
    // There is no earlier span to compare with in this frame, so the 200 pixels between the
    // fingers must not count as a change.
    Frames(1);
    EXPECT_FLOAT_EQ(Controller()->Zoom(), z0) << "fingers that just landed zoom nothing";
    in.QueueTouch(0, {490, 960});
    in.QueueTouch(1, {590, 960});
    Frames(1);
    // The span shrinks from 200 to 100 pixels, and 100 x 0.1 is 10 units. The target takes the
    // whole change at once; only the camera's size is eased.
    EXPECT_FLOAT_EQ(Controller()->Zoom(), z0 + 10);
    // One frame of 1/60 s at rate 15 covers a quarter of the way, the next a quarter of the rest.
    EXPECT_NEAR(Cam()->orthographicSize, z0 + 2.5f, 1e-4);
    Frames(1);
    EXPECT_NEAR(Cam()->orthographicSize, z0 + 4.375f, 1e-4);
    in.QueueTouchEnd(0, {490, 960});
    in.QueueTouchEnd(1, {590, 960});
    // Lifting the fingers ends the pinch but not the easing, which goes on to the target.
    Seconds(1);
    EXPECT_NEAR(Cam()->orthographicSize, z0 + 10, 1e-3);
}

TEST_F(CameraControl, ZoomStaysBetweenTwentyAndTheOrientationsLargestSize) {
    struct Case {
        const char* what;
        int width, height;
        float pinch;  // pixels apart (> 0) or together (< 0); 0 for the wheel
        float wheel;
        float expected;
    };
    // Each input asks for far more than the limits allow. 40 notches are 40 x 0.1 x 30 = 120
    // units, so from 58 in portrait the target would be -62 or 178 and is held at 20 or 110. A
    // pinch of 2000 pixels asks for 200 units, spread over 20 frames.
    const Case cases[] = {
        {"portrait pinch out", 1080, 1920, -2000, 0, 110}, {"portrait pinch in", 1080, 1920, 2000, 0, 20},
        {"portrait wheel out", 1080, 1920, 0, -40, 110},   {"portrait wheel in", 1080, 1920, 0, 40, 20},
        {"landscape pinch out", 1920, 1080, -2000, 0, 70}, {"landscape pinch in", 1920, 1080, 2000, 0, 20},
        {"landscape wheel out", 1920, 1080, 0, -40, 70},   {"landscape wheel in", 1920, 1080, 0, 40, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen(c.width, c.height);
        Start(1, {2});
        Frames(2);
        if (c.pinch != 0)
            Pinch(MIDDLE, c.pinch, 20);
        else
            Wheel(c.wheel);
        // The target itself is held to the limit, so the easing never heads for a size outside it.
        EXPECT_FLOAT_EQ(Controller()->Zoom(), c.expected);
        Seconds(2);
        EXPECT_NEAR(Cam()->orthographicSize, c.expected, 1e-3);
        auto scope = Scope();
        gc->Clear();
    }
}

TEST_F(CameraControl, TheWheelZoomsByThirtyUnitsPerAxisUnit) {
    Start(1, {2});
    Frames(2);
    float z0 = Cam()->orthographicSize;
    Wheel(1);  // one notch is 0.1 of the axis
    EXPECT_NEAR(Controller()->Zoom(), z0 - 3, 1e-4);
    // Counted from the target of z0 - 3 and not from the camera, which has eased only part of the
    // way: six units back out give z0 + 3.
    Wheel(-2);
    EXPECT_NEAR(Controller()->Zoom(), z0 + 3, 1e-4);
}

TEST_F(CameraControl, APerspectiveCameraZoomsItsFieldOfViewInItsOwnLimits) {
    Start(1, {2});
    Frames(2);
    {
        auto scope = Scope();
        Cam()->orthographic = false;
        Cam()->fieldOfView = 60;
        Manager()->cameraStartFieldOfView = 60;
        // Makes the current field of view the target. Until then the target is still the
        // orthographic size of the start view.
        Controller()->Reset();
    }
    Wheel(1);
    EXPECT_NEAR(Controller()->Zoom(), 60 - 1.5f, 1e-4) << "15 degrees per unit of the wheel";
    // 1000 pixels ask for 100 degrees more, which takes 58.5 past the limit of 150. The next pinch
    // asks for 200 less and stops at 20.
    Pinch(MIDDLE, -1000, 10);
    EXPECT_FLOAT_EQ(Controller()->Zoom(), 150);
    Pinch(MIDDLE, 2000, 10);
    EXPECT_FLOAT_EQ(Controller()->Zoom(), 20);
    Seconds(2);
    EXPECT_NEAR(Cam()->fieldOfView, 20, 1e-3);
    EXPECT_EQ(Cam()->orthographicSize, 58) << "the size belongs to the other mode";
}

// A drag to the right, once zoomed in, pans the view in the direction its roll turns the screen's x.
TEST_F(CameraControl, ADragRightMovesTheAskedPositionAlongTheRolledAxis) {
    struct Case {
        int variant;
        std::vector<int> ai;
        Rotation rotation;
        int xSign, ySign;  // how mMove changes: -1 lower, 0 unchanged, +1 higher
    };
    const Case cases[] = {
        {13, {}, Rotation::None, -1, 0},
        {1, {2}, Rotation::UpsideDown, +1, 0},
        {13, {1, 3, 4}, Rotation::Clockwise, 0, -1},
        {13, {1, 2, 3}, Rotation::Anticlockwise, 0, +1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("rotation " + std::to_string(static_cast<int>(c.rotation)));
        Start(c.variant, c.ai);
        Frames(2);
        ASSERT_EQ(gc->BoardRotation, c.rotation);
        float z0 = Cam()->orthographicSize;
        Pinch(MIDDLE, 200, 10);
        // Lets the easing finish, so that the size in the pan's scale stays the same during the
        // whole drag.
        Seconds(1.5);
        float z = Cam()->orthographicSize;
        ASSERT_NEAR(z, z0 - 20, 1e-3);
        engine::Vector2 before = Controller()->Move();
        Drag(MIDDLE, MIDDLE + engine::Vector2{100, 0}, 10);
        engine::Vector2 after = Controller()->Move();
        // Each pixel moves the asked position by (Z / Z0) x 0.15.
        float expected = 100 * (z / z0) * 0.15f;
        auto check = [&](float change, int sign, const char* axis) {
            if (sign == 0) {
                // The axis across the drag must not move at all, which shows that the roll is
                // applied in full quarter or half turns.
                EXPECT_FLOAT_EQ(change, 0) << axis;
            } else {
                EXPECT_NEAR(change, sign * expected, 1e-3) << axis;
            }
        };
        check(after.x - before.x, c.xSign, "x");
        check(after.y - before.y, c.ySign, "y");
        // The camera follows.
        Seconds(1);
        EXPECT_NEAR(Cam()->Object().Position().x, after.x, 1e-3);
        EXPECT_NEAR(Cam()->Object().Position().y, after.y, 1e-3);
        auto scope = Scope();
        gc->Clear();
    }
}

TEST_F(CameraControl, AMouseDragPansSidewaysByTheSensitivityAloneAndUpwardsScaledByTheZoom) {
    struct Case {
        int variant;
        std::vector<int> ai;
        Rotation rotation;
        // mMove change per unit of the raw axes: x from (mx, my) scaled by S, y by f = Z/Z0 x S
        float xFromMx, xFromMy, yFromMx, yFromMy;
    };
    const Case cases[] = {
        {13, {}, Rotation::None, -1, 0, 0, -1},
        {1, {2}, Rotation::UpsideDown, +1, 0, 0, +1},
        {13, {1, 3, 4}, Rotation::Clockwise, 0, +1, -1, 0},
        {13, {1, 2, 3}, Rotation::Anticlockwise, 0, -1, +1, 0},
    };
    const engine::Vector2 pixels{40, 30};  // the axes read 0.1 per pixel: mx = 4, my = 3
    for (const Case& c : cases) {
        SCOPED_TRACE("rotation " + std::to_string(static_cast<int>(c.rotation)));
        Start(c.variant, c.ai);
        Frames(2);
        ASSERT_EQ(gc->BoardRotation, c.rotation);
        float z0 = Cam()->orthographicSize;
        Wheel(5);  // 15 units closer
        Seconds(1.5);
        float z = Cam()->orthographicSize;
        ASSERT_NEAR(z, z0 - 15, 1e-3);
        engine::Vector2 before = Controller()->Move();
        // Away from the pieces, so that the press selects nothing.
        MouseDrag({20, 20}, engine::Vector2{20, 20} + pixels);
        engine::Vector2 after = Controller()->Move();
        // For the view turned upside down z0 is 58 and z is 43, so f is about 1.48: x changes by 4
        // x 2 = 8 and y by 3 x 1.48, about 4.4. Both are well inside the limit of 2 x 15 = 30.
        float s = 2, f = z / z0 * 2, mx = 4, my = 3;
        EXPECT_NEAR(after.x - before.x, (c.xFromMx * mx + c.xFromMy * my) * s, 1e-3);
        EXPECT_NEAR(after.y - before.y, (c.yFromMx * mx + c.yFromMy * my) * f, 1e-3);
        auto scope = Scope();
        gc->Clear();
    }
}

TEST_F(CameraControl, PanningStopsTwiceTheZoomDifferenceAwayFromTheStartPosition) {
    Start(1, {2});
    Frames(2);
    float z0 = Cam()->orthographicSize;
    engine::Vector3 o = Manager()->cameraOffset;
    Pinch(MIDDLE, 100, 5);  // 10 units closer
    Seconds(2);
    float z = Cam()->orthographicSize;
    ASSERT_NEAR(z, z0 - 10, 1e-3);
    // Far more than the range each way; upside down, a drag down and left lowers x and y.
    Drag(MIDDLE, MIDDLE + engine::Vector2{-1500, -1500}, 10);
    // Ten units closer give 20 units each way, counted from the start position and not from the
    // origin. 1500 pixels alone would pan about 186 units, so the limit decides where the view
    // stops.
    float range = 2 * (z0 - z);
    EXPECT_NEAR(Controller()->Move().x, o.x - range, 1e-3);
    EXPECT_NEAR(Controller()->Move().y, o.y - range, 1e-3);
    Drag(MIDDLE, MIDDLE + engine::Vector2{3000, 3000}, 10);
    EXPECT_NEAR(Controller()->Move().x, o.x + range, 1e-3);
    EXPECT_NEAR(Controller()->Move().y, o.y + range, 1e-3);
}

TEST_F(CameraControl, ZoomingOutToTheStartSizeOrBeyondGlidesBackToTheStartPosition) {
    // Three notches in and out again come back to exactly the start size; a pinch goes past it.
    for (bool exactly : {true, false}) {
        SCOPED_TRACE(exactly ? "back to the start size" : "beyond it");
        Start(1, {2});
        Frames(2);
        float z0 = Cam()->orthographicSize;
        engine::Vector3 o = Manager()->cameraOffset;
        // Nine units closer, which gives 18 units of room for the drag below.
        Wheel(3);
        Seconds(1.5);
        Drag(MIDDLE, MIDDLE + engine::Vector2{200, 150}, 10);
        Seconds(1);
        engine::Vector3 panned = Cam()->Object().Position();
        ASSERT_GT(std::abs(panned.x - o.x) + std::abs(panned.y - o.y), 1) << "the view moved away";
        if (exactly) {
            Wheel(-3);
        } else {
            // 40 units out from nine below the start size ends 31 above it, still under the
            // portrait limit of 110.
            Pinch(MIDDLE, -400, 5);
        }
        Seconds(3);
        EXPECT_GE(Cam()->orthographicSize, z0);
        if (exactly) {
            EXPECT_EQ(Cam()->orthographicSize, z0) << "the easing arrives";
        }
        // Compared exactly, since the target is set to the start position at once. The camera only
        // eases towards it, hence the tolerance in the checks that follow.
        EXPECT_EQ(Controller()->Move(), (engine::Vector2{o.x, o.y}));
        EXPECT_NEAR(Cam()->Object().Position().x, o.x, 1e-3);
        EXPECT_NEAR(Cam()->Object().Position().y, o.y, 1e-3);
        EXPECT_EQ(Cam()->Object().Position().z, o.z);
        auto scope = Scope();
        gc->Clear();
    }
}

TEST_F(CameraControl, TheControllerSleepsInTheMenuAndWakesWithEveryGame) {
    Frames(2);
    ASSERT_EQ(gc->gameState, GameState::Menu);
    EXPECT_FALSE(Controller()->Enabled()) << "off on its first frame in the menu";
    float size = Cam()->orthographicSize;
    Wheel(5);
    Seconds(1);
    EXPECT_EQ(Cam()->orthographicSize, size) << "the wheel in the menu does nothing";

    Start(1, {2});
    // Starting a game switches the controller on again, without which the wheel below would do
    // nothing.
    EXPECT_TRUE(Controller()->Enabled());
    Frames(2);
    Wheel(2);
    Seconds(1);
    EXPECT_LT(Cam()->orthographicSize, 58);
    {
        auto scope = Scope();
        gc->Clear();
    }
    // Clear alone is not enough: the controller goes off when a frame runs in the menu.
    Frames(1);
    EXPECT_FALSE(Controller()->Enabled());
}

TEST_F(CameraControl, TurningTheScreenDuringAGameReturnsToTheNewStartViewButNotInTheMenu) {
    Start(1, {2});
    Frames(2);
    // Moves the view 20 units closer, to 38, so that the 47 expected after the turn cannot be left
    // over from the zoom.
    Pinch(MIDDLE, 200, 5);
    Seconds(1);
    ASSERT_LT(Cam()->orthographicSize, 50);
    world->SetScreen({1920, 1080, 420});
    Seconds(0.5);  // the screen watch looks five times a second
    EXPECT_EQ(Manager()->cameraStartOrthographicSize, 47) << "landscape size of variant 1";
    // The turn replaces the target as well as the stored start size, so the player's zoom is
    // dropped and the camera eases to the new view.
    EXPECT_EQ(Controller()->Zoom(), 47);
    Seconds(2);
    EXPECT_NEAR(Cam()->orthographicSize, 47, 1e-3);

    {
        auto scope = Scope();
        gc->Clear();
    }
    Frames(2);
    float size = Cam()->orthographicSize;
    world->SetScreen({1080, 1920, 420});
    Seconds(1);
    EXPECT_EQ(Cam()->orthographicSize, size) << "the menu leaves the camera alone";
    // The stored start size is still the landscape one although the screen is portrait again, as
    // turning the screen in the menu works out no new start view.
    EXPECT_EQ(Manager()->cameraStartOrthographicSize, 47);
}

TEST_F(CameraControl, ResetTakesTheCamerasCurrentZoomAndPosition) {
    Start(1, {2});
    Frames(2);
    auto scope = Scope();
    Cam()->orthographicSize = 33;
    Cam()->Object().SetPosition({4, -6, -100});
    // Without this call the controller would keep its old targets and ease the camera back to
    // them. It takes over the size and the x and y of the position; depth is not part of the
    // target.
    Controller()->Reset();
    EXPECT_EQ(Controller()->Zoom(), 33);
    EXPECT_EQ(Controller()->Move(), (engine::Vector2{4, -6}));
    // The camera set-up reaches it through the bound operation.
    gc->InitCamera();
    EXPECT_EQ(Controller()->Zoom(), Manager()->cameraStartOrthographicSize);
    EXPECT_GE(Controller()->Zoom(), 58);
    EXPECT_EQ(Controller()->Move(), (engine::Vector2{Manager()->cameraOffset.x, Manager()->cameraOffset.y}));
}

}  // namespace
