// The camera's mapping between screen and world, and rays cast into the scene's box colliders:
// together they are what turns a touch on the board into the piece or dot under it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/core/Physics.h"
#include "engine/io/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/io/WorldSceneReaders.h"

using namespace engine;

namespace {

constexpr float EPS = 1e-3f;

void ExpectNear(Vector3 actual, Vector3 expected, float eps = EPS) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// A portrait phone screen: 1080 x 1920 pixels, aspect 0.5625.
struct CameraTest : ::testing::Test {
    World world;
    GameObject& holder = world.CreateObject("Holder");
    GameObject& object = holder.AddChild("Main Camera");
    Camera& camera = object.AddComponent<Camera>();

    void SetUp() override {
        world.SetScreen({1080, 1920, 420});
        object.SetLocalPosition({10, 20, -100});
    }
};

// Orthographic size 50, camera at (10, 20, -100). The visible half height is 50 and the half width
// 50 * 1080 / 1920 = 28.125, so in the camera's own frame (before its roll):
//   centre (540, 960)      -> ( 0,       0)
//   top centre (540, 1920) -> ( 0,      50)
//   right edge (1080, 960) -> ( 28.125,  0)
//   bottom left (0, 0)     -> (-28.125, -50)
//   (810, 1440)            -> ( 14.0625, 25)
// The roll turns that frame by the camera's angle: +90 maps (x, y) to (-y, x), 180 to (-x, -y),
// -90 to (y, -x); the camera position is added last. So with a 90 degree roll the top of the
// screen looks towards -x: the top centre shows (10 - 50, 20) = (-40, 20).
struct OrthoCase {
    float roll;
    Vector2 screen;
    Vector2 world;
};

const OrthoCase ORTHO_CASES[] = {
    {0, {540, 960}, {10, 20}},     {0, {540, 1920}, {10, 70}},         {0, {1080, 960}, {38.125f, 20}},
    {0, {0, 0}, {-18.125f, -30}},  {0, {810, 1440}, {24.0625f, 45}},

    {90, {540, 960}, {10, 20}},    {90, {540, 1920}, {-40, 20}},       {90, {1080, 960}, {10, 48.125f}},
    {90, {0, 0}, {60, -8.125f}},   {90, {810, 1440}, {-15, 34.0625f}},

    {180, {540, 960}, {10, 20}},   {180, {540, 1920}, {10, -30}},      {180, {1080, 960}, {-18.125f, 20}},
    {180, {0, 0}, {38.125f, 70}},  {180, {810, 1440}, {-4.0625f, -5}},

    {-90, {540, 960}, {10, 20}},   {-90, {540, 1920}, {60, 20}},       {-90, {1080, 960}, {10, -8.125f}},
    {-90, {0, 0}, {-40, 48.125f}}, {-90, {810, 1440}, {35, 5.9375f}},
};

TEST_F(CameraTest, OrthographicRaysThroughAnOffsetRolledCamera) {
    camera.orthographicSize = 50;
    for (const OrthoCase& c : ORTHO_CASES) {
        SCOPED_TRACE("roll " + std::to_string(c.roll) + " screen (" + std::to_string(c.screen.x) + ", " +
                     std::to_string(c.screen.y) + ")");
        object.SetLocalRoll(c.roll);
        Ray ray = camera.ScreenPointToRay(c.screen);
        ExpectNear(ray.origin, {c.world.x, c.world.y, -100 + camera.nearClipPlane});
        ExpectNear(ray.direction, {0, 0, 1}, 1e-6f);
        ExpectNear(camera.ScreenToWorldPoint({c.screen.x, c.screen.y, 100}), {c.world.x, c.world.y, 0});
        Vector3 back = camera.WorldToScreenPoint({c.world.x, c.world.y, 0});
        ExpectNear(back, {c.screen.x, c.screen.y, 100}, 0.02f);
    }
}

TEST_F(CameraTest, RollIsTheWorldRollOfTheCameraObject) {
    // Half the roll on the parent, half on the camera: the view turns by the sum.
    holder.SetLocalRoll(45);
    object.SetLocalRoll(45);
    object.SetPosition({10, 20, -100});
    Ray ray = camera.ScreenPointToRay({540, 1920});
    ExpectNear(ray.origin, {-40, 20, -99.7f});
}

TEST_F(CameraTest, ScreenAndWorldPointsAreInversesOfEachOther) {
    object.SetLocalRoll(30);
    const Vector3 screens[] = {{0, 0, 100}, {1080, 1920, 50}, {123, 1500, 7}, {900, 40, 333}};
    for (bool ortho : {true, false}) {
        camera.orthographic = ortho;
        for (Vector3 s : screens) {
            SCOPED_TRACE(std::string(ortho ? "orthographic" : "perspective") + " at depth " +
                         std::to_string(s.z));
            Vector3 w = camera.ScreenToWorldPoint(s);
            EXPECT_NEAR(w.z, -100 + s.z, 1e-4);
            ExpectNear(camera.WorldToScreenPoint(w), s, 0.02f);
            Vector2 fast = camera.WorldToScreen(w);
            EXPECT_NEAR(fast.x, s.x, 0.02f);
            EXPECT_NEAR(fast.y, s.y, 0.02f);
        }
        const Vector3 worlds[] = {{0, 0, 0}, {-35, 12, 5}, {40, -60, 250}};
        for (Vector3 w : worlds)
            ExpectNear(camera.ScreenToWorldPoint(camera.WorldToScreenPoint(w)), w, 0.01f);
    }
}

// A tilted camera (the board's tilted view) still maps both ways, and the ray through the screen
// point of a board point passes through that point, so taps on the board find what is drawn.
TEST_F(CameraTest, TiltedCamerasMapBothWaysAndTheirRaysHitWhatTheyShow) {
    object.SetLocalRoll(90);
    camera.tilt = 32;
    const Vector3 board[] = {{0, 0, 0}, {-30, 25, 0}, {18, -40, 0}, {5, 5, -0.5f}};
    for (bool ortho : {true, false}) {
        camera.orthographic = ortho;
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        for (Vector3 w : board) {
            Vector3 s = camera.WorldToScreenPoint(w);
            EXPECT_GT(s.z, 0);
            ExpectNear(camera.ScreenToWorldPoint(s), w, 0.01f);
            Ray r = camera.ScreenPointToRay({s.x, s.y});
            Vector3 towards = w - r.origin;
            float along = Vector3::Dot(towards, r.direction);
            ExpectNear(r.GetPoint(along), w, 0.01f);
        }
    }
    // Looking along the tilted axis: the screen centre shows a point up the camera's view.
    camera.orthographic = false;
    object.SetLocalRoll(0);
    Ray centre = camera.ScreenPointToRay({540, 960});
    EXPECT_NEAR(centre.direction.y, std::sin(32 * DEG2RAD), 1e-4);
    EXPECT_NEAR(centre.direction.z, std::cos(32 * DEG2RAD), 1e-4);
}

TEST_F(CameraTest, PerspectiveRaysStartAtTheCameraWithTheFieldOfViewAngles) {
    camera.orthographic = false;
    camera.fieldOfView = 60;
    Ray centre = camera.ScreenPointToRay({540, 960});
    ExpectNear(centre.origin, {10, 20, -100});
    ExpectNear(centre.direction, {0, 0, 1}, 1e-6f);

    auto angleFromAxis = [](Vector3 d) { return std::acos(d.z / d.Magnitude()) * RAD2DEG; };
    Ray top = camera.ScreenPointToRay({540, 1920});
    EXPECT_NEAR(angleFromAxis(top.direction), 30, 1e-3)
        << "the top edge lies at half the vertical field of view";
    EXPECT_NEAR(top.direction.Magnitude(), 1, 1e-6);
    EXPECT_NEAR(top.direction.x, 0, 1e-6);
    EXPECT_GT(top.direction.y, 0);

    // A corner: tan of its angle is tan(30) * sqrt(1 + aspect^2).
    float tanHalf = std::tan(30 * DEG2RAD);
    float expected = std::atan(tanHalf * std::sqrt(1 + 0.5625f * 0.5625f)) * RAD2DEG;
    Ray corner = camera.ScreenPointToRay({1080, 1920});
    EXPECT_NEAR(angleFromAxis(corner.direction), expected, 1e-3);
    EXPECT_NEAR(corner.direction.x / corner.direction.y, 0.5625f, 1e-5);

    // Rolled by 90 degrees the top of the screen looks towards -x.
    object.SetLocalRoll(90);
    Ray rolled = camera.ScreenPointToRay({540, 1920});
    ExpectNear(rolled.direction, {-0.5f, 0, std::sqrt(3.0f) / 2}, 1e-5f);
}

TEST_F(CameraTest, ViewportWorldRectCoversTheVisiblePlane) {
    camera.orthographicSize = 50;
    Rect r = camera.ViewportWorldRect();
    EXPECT_NEAR(r.x, 10 - 28.125f, EPS);
    EXPECT_NEAR(r.y, -30, EPS);
    EXPECT_NEAR(r.width, 56.25f, EPS);
    EXPECT_NEAR(r.height, 100, EPS);
    object.SetLocalRoll(90);
    r = camera.ViewportWorldRect();
    EXPECT_NEAR(r.width, 100, EPS) << "a quarter turn swaps the extents";
    EXPECT_NEAR(r.height, 56.25f, EPS);
    EXPECT_NEAR(r.Center().x, 10, EPS);
    EXPECT_NEAR(r.Center().y, 20, EPS);

    camera.orthographic = false;
    camera.fieldOfView = 90;
    object.SetLocalRoll(0);
    r = camera.ViewportWorldRect(0);  // 100 in front: half height 100 * tan(45) = 100
    EXPECT_NEAR(r.height, 200, 0.01f);
    EXPECT_NEAR(r.width, 112.5f, 0.01f);
    EXPECT_EQ(camera.ViewportWorldRect(-200).width, 0) << "a plane behind the camera shows nothing";
}

TEST_F(CameraTest, PixelsPerUnitFollowSizeAndDepth) {
    camera.orthographicSize = 48;
    CameraProjection p = camera.Projection();
    EXPECT_FLOAT_EQ(p.PixelsPerUnit(100), 20);
    EXPECT_FLOAT_EQ(camera.Aspect(), 0.5625f);
    camera.orthographic = false;
    camera.fieldOfView = 90;
    p = camera.Projection();
    EXPECT_NEAR(p.PixelsPerUnit(100), 9.6f, 1e-4);  // 960 pixels for half a height of 100 units
}

TEST_F(CameraTest, EmptyScreenGivesFiniteResults) {
    world.SetScreen({0, 0, 0});
    EXPECT_TRUE(std::isfinite(camera.Aspect()));
    Vector3 w = camera.ScreenToWorldPoint({0, 0, 1});
    EXPECT_TRUE(std::isfinite(w.x) && std::isfinite(w.y));
}

TEST_F(CameraTest, EnabledCamerasRegisterWithTheirWorld) {
    EXPECT_EQ(world.MainCamera(), &camera);
    GameObject& other = world.CreateObject("Other");
    Camera& second = other.AddComponent<Camera>();
    EXPECT_EQ(world.MainCamera(), &camera) << "the first enabled one";
    other.SetTag("MainCamera");
    EXPECT_EQ(world.MainCamera(), &second) << "a tagged one wins";
    second.SetEnabled(false);
    EXPECT_EQ(world.MainCamera(), &camera);
    holder.SetActive(false);
    EXPECT_EQ(world.MainCamera(), nullptr);
    second.SetEnabled(true);
    other.Destroy();
    world.Step(0.1f);
    EXPECT_EQ(world.MainCamera(), nullptr) << "a destroyed camera is gone from the list";
}

// ---- Raycasts ----

struct RaycastTest : ::testing::Test {
    World world;
    BoxCollider& AddBox(GameObject& o, Vector2 size = {1, 1}) {
        auto& b = o.AddComponent<BoxCollider>();
        b.size = size;
        return b;
    }
    static Ray Down(float x, float y) { return {{x, y, -50}, {0, 0, 1}}; }
    std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
        std::vector<std::string> names;
        for (const auto& h : hits) names.push_back(h.object()->Name());
        return names;
    }
};

TEST_F(RaycastTest, AllOverlappingCollidersUnderARolledScaledParentNearestFirst) {
    GameObject& parent = world.CreateObject("Parent");
    parent.SetLocalPosition({5, 5, 0});
    parent.SetLocalRoll(90);
    parent.SetLocalScale({2, 2, 1});
    // Each child sits at local (1, 0), i.e. world (5, 7); boxes 1 x 1 locally are 2 x 2 in the world.
    const float depths[] = {3, -2, 0};
    const char* names[] = {"Far", "Near", "Middle"};
    for (int i = 0; i < 3; ++i) {
        GameObject& c = parent.AddChild(names[i]);
        c.SetLocalPosition({1, 0, depths[i]});
        AddBox(c);
    }
    GameObject& twin = parent.AddChild("MiddleTwin");
    twin.SetLocalPosition({1, 0, 0});
    AddBox(twin);

    std::vector<RaycastHit> hits = RaycastAll(world, Down(5, 7));
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"Near", "Middle", "MiddleTwin", "Far"}))
        << "equal distances keep scene order";
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_NEAR(hits[0].distance, 47.5f, EPS);  // depth 1 box around z = -2 starts at -2.5
    EXPECT_NEAR(hits[1].distance, 49.5f, EPS);
    EXPECT_NEAR(hits[3].distance, 52.5f, EPS);
    ExpectNear(hits[0].point, {5, 7, -2.5f});
    EXPECT_EQ(hits[0].collider, hits[0].object()->GetComponent<BoxCollider>());

    // The parent's scale widens the boxes to x in [4, 6].
    EXPECT_EQ(RaycastAll(world, Down(5.9f, 7)).size(), 4u);
    EXPECT_TRUE(RaycastAll(world, Down(6.1f, 7)).empty());

    RaycastHit nearest;
    ASSERT_TRUE(Raycast(world, Down(5, 7), nearest));
    EXPECT_EQ(nearest.object()->Name(), "Near");
}

TEST_F(RaycastTest, RollTurnsANarrowBox) {
    GameObject& parent = world.CreateObject("Parent");
    parent.SetLocalRoll(90);
    parent.SetLocalScale({2, 2, 1});
    GameObject& bar = parent.AddChild("Bar");
    AddBox(bar, {2, 0.5f});  // 4 x 1 in the world along x before the turn; along y after it
    struct Case {
        Vector2 at;
        bool hit;
    };
    const Case cases[] = {{{0, 0}, true},    {{0, 1.9f}, true},  {{0, 2.1f}, false}, {{0, -1.9f}, true},
                          {{0.4f, 0}, true}, {{0.6f, 0}, false}, {{1.9f, 0}, false}, {{-0.6f, 0}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("at (" + std::to_string(c.at.x) + ", " + std::to_string(c.at.y) + ")");
        EXPECT_EQ(RaycastAll(world, Down(c.at.x, c.at.y)).size(), c.hit ? 1u : 0u);
    }
}

TEST_F(RaycastTest, InactiveObjectsAndDisabledCollidersAreSkipped) {
    GameObject& live = world.CreateObject("Live");
    AddBox(live);
    GameObject& off = world.CreateObject("Off");
    AddBox(off);
    off.SetActive(false);
    GameObject& hiddenParent = world.CreateObject("HiddenParent");
    GameObject& underHidden = hiddenParent.AddChild("UnderHidden");
    AddBox(underHidden);
    hiddenParent.SetActive(false);
    GameObject& disabled = world.CreateObject("Disabled");
    AddBox(disabled).SetEnabled(false);
    GameObject& mixed = world.CreateObject("Mixed");
    AddBox(mixed).SetEnabled(false);
    AddBox(mixed);  // a second, enabled collider on the same object still counts

    EXPECT_EQ(Names(RaycastAll(world, Down(0, 0))), (std::vector<std::string>{"Live", "Mixed"}));
    off.SetActive(true);
    EXPECT_EQ(Names(RaycastAll(world, Down(0, 0))), (std::vector<std::string>{"Live", "Off", "Mixed"}));
}

TEST_F(RaycastTest, EdgesCornersAndDistanceLimits) {
    GameObject& o = world.CreateObject("Box");
    BoxCollider& box = AddBox(o, {2, 2});
    box.depth = 2;  // the box spans [-1, 1] on every axis
    struct Case {
        const char* what;
        Ray ray;
        float maxDistance;
        bool hit;
        float distance;
    };
    const float r2 = std::sqrt(2.0f);
    const Case cases[] = {
        {"just inside the right edge", Down(0.999f, 0), RAYCAST_INFINITY, true, 49},
        {"just outside the right edge", Down(1.001f, 0), RAYCAST_INFINITY, false, 0},
        {"just outside the top edge", Down(0, 1.001f), RAYCAST_INFINITY, false, 0},
        // Rays at 45 degrees in x-z that pass the corner (x = -1, z = 1) on either side.
        {"oblique, just below the far corner",
         {{-4, 0, -2.01f}, {1 / r2, 0, 1 / r2}},
         RAYCAST_INFINITY,
         true,
         3 * r2},
        {"oblique, just past the far corner",
         {{-4, 0, -1.99f}, {1 / r2, 0, 1 / r2}},
         RAYCAST_INFINITY,
         false,
         0},
        {"short of the box", Down(0, 0), 48.9f, false, 0},
        {"reaching the box", Down(0, 0), 49.1f, true, 49},
        {"pointing away", {{0, 0, -50}, {0, 0, -1}}, RAYCAST_INFINITY, false, 0},
        {"starting inside", {{0.5f, 0.5f, 0}, {0, 0, 1}}, RAYCAST_INFINITY, true, 0},
        {"no direction", {{0, 0, -50}, {0, 0, 0}}, RAYCAST_INFINITY, false, 0},
        {"unnormalised direction", {{0, 0, -50}, {0, 0, 4}}, RAYCAST_INFINITY, true, 49},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<RaycastHit> hits = RaycastAll(world, c.ray, c.maxDistance);
        ASSERT_EQ(hits.size(), c.hit ? 1u : 0u);
        if (c.hit) {
            EXPECT_NEAR(hits[0].distance, c.distance, 0.02f);
        }
    }
}

TEST_F(RaycastTest, DegenerateScales) {
    GameObject& flat = world.CreateObject("Flat");
    flat.SetLocalScale({1, 1, 0});
    AddBox(flat);
    GameObject& gone = world.CreateObject("Gone");
    gone.SetLocalScale({0, 0, 1});
    gone.SetLocalPosition({5, 0, 0});
    AddBox(gone);

    std::vector<RaycastHit> hits = RaycastAll(world, Down(0.2f, 0.2f));
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"Flat"}))
        << "a box flattened in depth is still a target";
    EXPECT_NEAR(hits[0].distance, 50, EPS);
    // A box scaled to nothing would otherwise swallow every ray: its inverse maps all points to its centre.
    EXPECT_TRUE(RaycastAll(world, Down(40, 40)).empty());
}

TEST_F(RaycastTest, FillingTheCallersVectorReplacesItsContents) {
    GameObject& a = world.CreateObject("A");
    AddBox(a);
    std::vector<RaycastHit> hits(5);
    EXPECT_EQ(RaycastAll(world, Down(0, 0), hits), 1u);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].object(), &a);
    EXPECT_EQ(RaycastAll(world, Down(9, 9), hits), 0u);
    EXPECT_TRUE(hits.empty());
    RaycastHit h;
    EXPECT_FALSE(Raycast(world, Down(9, 9), h));
}

// The board input's path: a click through the main camera, rolled a quarter turn as for the seat on
// the right, must land on the box drawn under the pointer.
TEST_F(RaycastTest, ClickThroughARolledCameraPicksTheBoxUnderThePointer) {
    world.SetScreen({1080, 1920, 420});
    GameObject& camObject = world.CreateObject("Main Camera");
    camObject.SetLocalPosition({0, 0, -100});
    camObject.SetLocalRoll(90);
    Camera& cam = camObject.AddComponent<Camera>();
    cam.orthographicSize = 50;
    GameObject& board = world.CreateObject("Board");
    AddBox(board, {100, 100}).depth = 0.5f;
    board.SetLocalPosition({0, 0, 1});
    for (int i = 0; i < 5; ++i) {
        GameObject& dot = board.AddChild(std::to_string(i));
        dot.SetPosition({-20.0f + 10 * i, 0, 0});
        AddBox(dot, {8, 8});
    }
    // 19.2 pixels per unit. Rolled by 90 degrees, screen up is world -x and screen right world +y.
    struct Case {
        Vector2 screen;
        const char* expected;  // nearest dot, or "" for the board alone
    };
    const Case cases[] = {
        {{540, 960}, "2"},
        {{540, 960 + 192}, "1"},       // 10 units up the screen: world x = -10
        {{540, 960 + 384}, "0"},       // world x = -20
        {{540, 960 - 192}, "3"},       // world x = +10
        {{540 + 60, 960 - 384}, "4"},  // world (20, 3.125): inside the 8 x 8 box
        {{540 + 192, 960}, ""},        // world (0, 10): between rows, only the board
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("screen (") + std::to_string(c.screen.x) + ", " +
                     std::to_string(c.screen.y) + ")");
        std::vector<RaycastHit> hits = RaycastAll(world, world.MainCamera()->ScreenPointToRay(c.screen));
        if (*c.expected) {
            EXPECT_EQ(Names(hits), (std::vector<std::string>{c.expected, "Board"}));
        } else {
            EXPECT_EQ(Names(hits), (std::vector<std::string>{"Board"}));
        }
    }
}

// ---- Scene readers ----

struct CameraReaderTest : ::testing::Test {
    void SetUp() override { RegisterWorldSceneReaders(); }
    World world;
    SceneLoader loader{world};
};

TEST_F(CameraReaderTest, ReadsCameraAndCollider) {
    const char* yaml = R"(
name: Main Camera
tag: MainCamera
position: [0, 0, -100]
components:
  - {type: Camera, orthographic: false, orthographicSize: 38, fieldOfView: 45, nearClipPlane: 1,
     farClipPlane: 500, backgroundColor: "#204060"}
  - {type: BoxCollider, size: [3, 4], offset: [0.5, -1], depth: 2, isTrigger: true}
  - {type: BoxCollider, enabled: false}
)";
    ASSERT_TRUE(loader.LoadString(yaml)) << loader.Error();
    GameObject* o = world.Find("Main Camera");
    ASSERT_NE(o, nullptr);
    Camera* cam = o->GetComponent<Camera>();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(world.MainCamera(), cam) << "registered once the scene is woken";
    EXPECT_FALSE(cam->orthographic);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 38);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 45);
    EXPECT_FLOAT_EQ(cam->nearClipPlane, 1);
    EXPECT_FLOAT_EQ(cam->farClipPlane, 500);
    EXPECT_NEAR(cam->backgroundColor.g, 64 / 255.0f, 1e-6);
    std::vector<BoxCollider*> boxes;
    o->GetComponentsInChildren(boxes);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0]->size, (Vector2{3, 4}));
    EXPECT_EQ(boxes[0]->offset, (Vector2{0.5f, -1}));
    EXPECT_FLOAT_EQ(boxes[0]->depth, 2);
    EXPECT_TRUE(boxes[0]->isTrigger);
    EXPECT_TRUE(boxes[0]->Enabled());
    EXPECT_FALSE(boxes[1]->Enabled());
}

TEST_F(CameraReaderTest, RejectsBrokenFields) {
    struct Case {
        const char* yaml;
        const char* message;
    };
    const Case cases[] = {
        {"{name: C, components: [{type: Camera, orthographicSize: 0}]}", "orthographicSize must be above 0"},
        {"{name: C, components: [{type: Camera, fieldOfView: 180}]}", "fieldOfView"},
        {"{name: C, components: [{type: Camera, ortographicSize: 40}]}", "unknown field \"ortographicSize\""},
        {"{name: C, components: [{type: BoxCollider, size: [1]}]}", "size must be [x, y]"},
        {"{name: C, components: [{type: BoxCollider, isTrigger: maybe}]}", "isTrigger"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaml);
        World w;
        SceneLoader l(w);
        EXPECT_FALSE(l.LoadString(c.yaml));
        EXPECT_NE(l.Error().find(c.message), std::string::npos) << l.Error();
    }
}

}  // namespace
