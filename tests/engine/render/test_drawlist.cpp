// The draw list and its builder: where the world's sprites land on the screen, in what order,
// what is left out, how the interface is drawn, and that a steady frame allocates nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Particles.h"
#include "engine/render/Sprite.h"
#include "engine/ui/test_ui_fixture.h"

using namespace engine;

namespace {

// Distinct colours to tell shapes apart in the vertex stream.
constexpr Color RED{1, 0, 0, 1}, GREEN{0, 1, 0, 1}, BLUE{0, 0, 1, 1}, WHITE{1, 1, 1, 1};

// Compares red, green and blue but not alpha, so a translucent shadow or a half-faded vertex still
// counts as its own colour. CentreOf compares whole colours, alpha included, so the two helpers
// select different vertices.
bool Same(DrawRgba a, DrawRgba b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// The opaque colours of the untextured vertices in drawing order, each run of equal colours once.
std::vector<DrawRgba> ColourOrder(const DrawList& list) {
    std::vector<DrawRgba> out;
    for (const DrawCommand& c : list.Commands()) {
        // Clear, clip and text commands carry their colour or rectangle in the command itself and
        // add nothing to this order; text has to be checked through TextRuns.
        if (c.type != DrawCommandType::Triangles) continue;
        for (uint32_t i = 0; i < c.vertexCount; ++i) {
            DrawRgba v = list.Vertices()[c.vertexOffset + i].color;
            // Vertices with alpha 0, such as the outer side of a feathered edge, paint nothing
            // themselves and would only blur the order.
            if (v.a == 0) continue;
            // Only neighbouring repeats are merged. Red, green, red gives three entries, so a test
            // that checks the size also notices when two shapes interleave.
            if (out.empty() || !Same(out.back(), v)) out.push_back(v);
        }
    }
    return out;
}

// Mean position of the opaque vertices of one colour.
bool CentreOf(const DrawList& list, DrawRgba colour, Vector2& centre, float* extent = nullptr) {
    Vector2 sum;
    int n = 0;
    float minX = 1e9f, maxX = -1e9f;
    // The match includes alpha, so the fully faded outer vertices of a feathered edge are left
    // out. The extent is therefore measured between the inner vertices and comes out one feather
    // narrower than the shape.
    for (const DrawVertex& v : list.Vertices())
        if (v.color == colour) {
            sum = sum + v.position;
            minX = std::min(minX, v.position.x);
            maxX = std::max(maxX, v.position.x);
            ++n;
        }
    // Returns before the division by zero and leaves centre and extent as the caller set them. The
    // panel test relies on this: its extent starts at 0 and stays 0 when nothing red is drawn.
    if (n == 0) return false;
    // An average of vertices, not of area: it equals the middle of the shape only when the
    // vertices are spread evenly around it, as on a circle or a rectangle.
    centre = sum / static_cast<float>(n);
    // The extent is the width along x alone; the height is not measured.
    if (extent) *extent = maxX - minX;
    return true;
}

// A camera of half height 10 looking at the plane z = 0 from in front of it.
void AddCamera(World& w) {
    // The camera carries no tag. It still becomes the main camera, because a world without a
    // tagged one takes the first enabled camera.
    GameObject& o = w.CreateObject("Camera");
    o.SetLocalPosition({0, 0, -10});
    o.AddComponent<Camera>().orthographicSize = 10;
}

// Gives one string per text command, so a wrapped paragraph yields one entry for each line drawn.
// The strings are copies and stay valid after the list is rebuilt.
std::vector<std::string> TextRuns(const DrawList& list) {
    std::vector<std::string> out;
    for (const DrawCommand& c : list.Commands())
        if (c.type == DrawCommandType::Text) out.emplace_back(list.TextOf(c));
    return out;
}

// Most world tests use a 200 x 100 screen and a camera of half height 10, which is 100 / 20 = 5
// pixels per unit. With an unrolled camera at x = y = 0, a point (x, y) lands at (100 + 5x, 50 -
// 5y), so (4, 2) lands at (120, 40).
struct WorldFixture : ::testing::Test {
    World world;
    Camera* camera = nullptr;
    DrawList list;

    WorldFixture() { world.SetScreen({200, 100, 160}); }

    // The tag makes this camera win over untagged ones. It is returned by reference so that a test
    // can override single fields, as the background test does.
    Camera& MakeCamera(Vector3 position, float roll, float size) {
        GameObject& o = world.CreateObject("Camera");
        o.SetTag("MainCamera");
        o.SetLocalPosition(position);
        o.SetLocalRoll(roll);
        camera = &o.AddComponent<Camera>();
        camera->orthographicSize = size;
        camera->backgroundColor = {0, 0, 0, 1};
        return *camera;
    }
    // The position is local: with a parent it is relative to that parent, otherwise it is the
    // world position. Size and sorting order keep their defaults unless the test changes them.
    SpriteRenderer& MakeSprite(const std::string& name, Vector3 position, SpriteRenderer::Shape shape,
                               Color c, GameObject* parent = nullptr) {
        GameObject& o = parent ? parent->AddChild(name) : world.CreateObject(name);
        o.SetLocalPosition(position);
        auto& s = o.AddComponent<SpriteRenderer>();
        s.shape = shape;
        s.color = c;
        return s;
    }
    // The same list is filled again on each call and holds only the latest frame, so a test may
    // change the scene, build again and compare.
    void Build() { BuildDrawList(world, list); }
};

// ---- World sprites ----

TEST_F(WorldFixture, CircleLandsOnItsPixelThroughARolledCamera) {
    // Screen 200 × 100, orthographic half height 10: 5 pixels per unit both ways. Draw-list y runs down.
    struct Case {
        Vector3 camera;
        float roll;
        Vector3 sprite;
        Vector2 pixel;
    };
    // Each pixel follows from the sprite's offset to the camera, turned back by the roll. With the
    // camera at (10, 5) and the sprite at (12, 5) the offset is (2, 0). Unrolled that is 10 pixels
    // right, (110, 50); at roll 90 it turns into (0, -2), which is 10 pixels down, (100, 60).
    const Case cases[] = {
        {{0, 0, -10}, 0, {0, 0, 0}, {100, 50}},
        {{0, 0, -10}, 0, {4, 2, 0}, {120, 40}},
        {{10, 5, -10}, 0, {12, 5, 0}, {110, 50}},
        // Rolling the camera by 90° turns the world by -90° on the screen: +x goes down.
        {{10, 5, -10}, 90, {12, 5, 0}, {100, 60}},
        {{0, 0, -10}, 180, {4, 2, 0}, {80, 60}},
        {{0, 0, -10}, -90, {0, 3, 0}, {85, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "roll " << c.roll << " sprite " << c.sprite.x << "," << c.sprite.y);
        // A new world for each case keeps the cameras and dots of earlier cases out of the
        // picture.
        World w;
        w.SetScreen({200, 100, 160});
        GameObject& cam = w.CreateObject("Camera");
        cam.SetTag("MainCamera");
        cam.SetLocalPosition(c.camera);
        cam.SetLocalRoll(c.roll);
        cam.AddComponent<Camera>().orthographicSize = 10;
        GameObject& dot = w.CreateObject("Dot");
        dot.SetLocalPosition(c.sprite);
        auto& s = dot.AddComponent<SpriteRenderer>();
        s.shape = SpriteRenderer::Shape::Circle;
        s.color = RED;
        s.size = {2, 2};
        DrawList l;
        BuildDrawList(w, l);
        Vector2 centre;
        float extent = 0;
        ASSERT_TRUE(CentreOf(l, ToDrawRgba(RED), centre, &extent));
        EXPECT_NEAR(centre.x, c.pixel.x, 0.05f);
        EXPECT_NEAR(centre.y, c.pixel.y, 0.05f);
        EXPECT_NEAR(extent, 10 - DrawList::FEATHER,
                    0.1f);  // diameter 2 units, inset by half a feather each side
    }
}

TEST_F(WorldFixture, BackgroundIsTheMainCameraColourAndComesFirst) {
    MakeCamera({0, 0, -10}, 0, 10).backgroundColor = {0.2f, 0.4f, 0.6f, 0.5f};
    Build();
    ASSERT_FALSE(list.Commands().empty());
    const DrawCommand& first = list.Commands().front();
    EXPECT_EQ(first.type, DrawCommandType::Clear);
    // Each channel is scaled by 255: 0.2 gives 51, 0.4 gives 102 and 0.6 gives 153. The alpha of
    // 0.5 is replaced by 255.
    EXPECT_EQ(first.color, (DrawRgba{51, 102, 153, 255}));  // the screen is opaque whatever the alpha
}

TEST_F(WorldFixture, SpritesDrawBySortingOrderThenSceneOrder) {
    MakeCamera({0, 0, -10}, 0, 10);
    struct Case {
        int orders[3];  // of the red, green and blue sprites, made in that order
        std::vector<Color> expected;
    };
    // Equal orders fall back to the order of creation. In the last case red and blue share -5, so
    // red comes before blue, and green with 3 is drawn last although it was made second.
    const Case cases[] = {
        {{0, 0, 0}, {RED, GREEN, BLUE}},
        {{2, 1, 0}, {BLUE, GREEN, RED}},
        {{1, 0, 1}, {GREEN, RED, BLUE}},
        {{-5, 3, -5}, {RED, BLUE, GREEN}},
    };
    for (const auto& c : cases) {
        World w;
        w.SetScreen({200, 100, 160});
        AddCamera(w);
        const Color colours[3] = {RED, GREEN, BLUE};
        for (int i = 0; i < 3; ++i) {
            // A deeper object later in the scene still draws by its order, not its depth.
            GameObject& parent = w.CreateObject("Group" + std::to_string(i));
            // Each sprite is a child of its own group, so ties have to be settled across separate
            // branches of the hierarchy and not just among siblings.
            GameObject& o = parent.AddChild("Sprite");
            o.SetLocalPosition({static_cast<float>(i), 0, 0});
            auto& s = o.AddComponent<SpriteRenderer>();
            s.color = colours[i];
            s.sortingOrder = c.orders[i];
        }
        DrawList l;
        BuildDrawList(w, l);
        std::vector<DrawRgba> order = ColourOrder(l);
        // The sizes must agree before the loop below uses one index for both vectors.
        ASSERT_EQ(order.size(), c.expected.size());
        for (size_t i = 0; i < order.size(); ++i)
            EXPECT_TRUE(Same(order[i], ToDrawRgba(c.expected[i])))
                << "case " << c.orders[0] << c.orders[1] << c.orders[2] << " position " << i;
    }
}

// Each hidden sprite has a colour of its own and the visible one is white, so a sprite that slips
// through shows up as an extra entry in the colour order.
TEST_F(WorldFixture, HiddenSpritesAreLeftOut) {
    MakeCamera({0, 0, -10}, 0, 10);
    MakeSprite("Shown", {0, 0, 0}, SpriteRenderer::Shape::Rect, WHITE);
    MakeSprite("Inactive", {1, 0, 0}, SpriteRenderer::Shape::Rect, RED).Object().SetActive(false);
    GameObject& hiddenParent = world.CreateObject("HiddenParent");
    MakeSprite("UnderInactive", {2, 0, 0}, SpriteRenderer::Shape::Circle, GREEN, &hiddenParent);
    // Switched off after the child was added: the child itself stays active, and it is the state
    // of its parent that must hide it.
    hiddenParent.SetActive(false);
    MakeSprite("Disabled", {3, 0, 0}, SpriteRenderer::Shape::Circle, BLUE).SetEnabled(false);
    // The camera stands at z = -10 and looks towards +z, so z = -20 lies 10 units behind it. An
    // orthographic projection would still give this point a place on the screen, at its centre, so
    // x and y alone cannot rule it out.
    MakeSprite("BehindCamera", {0, 0, -20}, SpriteRenderer::Shape::Circle, Color{1, 1, 0, 1});
    // x = 500 maps to 100 + 5 * 500 = 2600, far beyond the 200 pixel wide screen.
    MakeSprite("OffScreen", {500, 0, 0}, SpriteRenderer::Shape::Circle, Color{0, 1, 1, 1});
    Build();
    std::vector<DrawRgba> order = ColourOrder(list);
    ASSERT_EQ(order.size(), 1u);
    EXPECT_TRUE(Same(order[0], ToDrawRgba(WHITE)));
}

TEST_F(WorldFixture, WithoutACameraOnlyTheInterfaceIsDrawn) {
    MakeSprite("Dot", {0, 0, 0}, SpriteRenderer::Shape::Circle, RED);
    Build();
    // The clear command is written even when no camera supplies a colour, so the frame still
    // starts from a filled screen.
    ASSERT_EQ(list.Commands().size(), 1u);
    EXPECT_EQ(list.Commands()[0].type, DrawCommandType::Clear);
}

// The camera is orthographic, so being nearer does not enlarge a sprite by itself. The growth
// checked here has to come from the builder, which treats a sprite at negative z as lifted off the
// board.
TEST_F(WorldFixture, ARaisedPieceGrowsAndCastsAShadow) {
    MakeCamera({0, 0, -10}, 0, 10);
    GameObject& seat = world.CreateObject("Seat");
    auto& resting = MakeSprite("Resting", {-10, 0, 0}, SpriteRenderer::Shape::Circle, RED, &seat);
    auto& raised = MakeSprite("Raised", {10, 0, -0.75f}, SpriteRenderer::Shape::Circle, GREEN, &seat);
    resting.size = raised.size = {2, 2};
    Build();
    Vector2 restCentre, raisedCentre;
    float restExtent = 0, raisedExtent = 0;
    ASSERT_TRUE(CentreOf(list, ToDrawRgba(RED), restCentre, &restExtent));
    ASSERT_TRUE(CentreOf(list, ToDrawRgba(GREEN), raisedCentre, &raisedExtent));
    EXPECT_GT(raisedExtent, restExtent * 1.1f);
    // World x = 10 is pixel 100 + 5 * 10 = 150. A piece scaled about any other point would have
    // moved away from it.
    EXPECT_NEAR(raisedCentre.x, 150, 0.05f);  // it grows about its own centre
    // The shadow: translucent black drawn just before the piece, below it on the screen.
    std::vector<DrawRgba> order = ColourOrder(list);
    // Three runs are expected: the resting piece, the shadow, then the raised piece. The resting
    // piece must not bring a shadow of its own.
    ASSERT_EQ(order.size(), 3u);
    EXPECT_TRUE(Same(order[1], {0, 0, 0, 255}));
    Vector2 shadow;
    int n = 0;
    for (const DrawVertex& v : list.Vertices())
        if (Same(v.color, {0, 0, 0, 255}) && v.color.a > 0) {
            // Below 128 means less than half opaque, so what lies under the shadow still shows
            // through.
            EXPECT_LT(v.color.a, 128);
            shadow = shadow + v.position;
            ++n;
        }
    ASSERT_GT(n, 0);
    shadow = shadow / static_cast<float>(n);
    // Draw-list y grows downwards, so the larger y is the lower place on the screen.
    EXPECT_GT(shadow.y, raisedCentre.y);
}

TEST_F(WorldFixture, AScreenShiftFallsTheSameWayOnTheScreenWhateverTheRollAndABlurWidensTheEdge) {
    // 5 pixels per unit: a shift of (1, -1) units is 5 pixels right and 5 down in draw-list space.
    for (float roll : {0.0f, 90.0f, 180.0f, 270.0f}) {
        SCOPED_TRACE(testing::Message() << "roll " << roll);
        World w;
        w.SetScreen({200, 100, 160});
        GameObject& cam = w.CreateObject("Camera");
        cam.SetTag("MainCamera");
        cam.SetLocalPosition({0, 0, -10});
        cam.SetLocalRoll(roll);
        cam.AddComponent<Camera>().orthographicSize = 10;
        GameObject& o = w.CreateObject("Shadow");
        auto& s = o.AddComponent<SpriteRenderer>();
        s.shape = SpriteRenderer::Shape::Circle;
        s.color = RED;
        s.size = {2, 2};
        // The shift is given in world units but along the screen's axes. The sprite sits at the
        // screen centre (100, 50), so the expected centre is (105, 55) at each roll; a shift
        // applied in world space would move around with the camera.
        s.screenShift = {1, -1};
        DrawList l;
        BuildDrawList(w, l);
        Vector2 centre;
        float sharp = 0;
        ASSERT_TRUE(CentreOf(l, ToDrawRgba(RED), centre, &sharp));
        EXPECT_NEAR(centre.x, 105, 0.05f);
        EXPECT_NEAR(centre.y, 55, 0.05f);
        // The fade is centred on the outline, so 2.5 of its 5 pixels lie inside on each side. The
        // fully coloured vertices move in by that much left and right, which makes the measured
        // width about 5 pixels smaller.
        s.blur = 1;  // one unit: five pixels of fading edge, half of it outside the shape
        BuildDrawList(w, l);
        float soft = 0;
        ASSERT_TRUE(CentreOf(l, ToDrawRgba(RED), centre, &soft));
        EXPECT_NEAR(soft, sharp - 5, 0.6f);  // a soft edge has fewer segments, whose corners sit a little deeper
    }
}

TEST_F(WorldFixture, ALargeCircleHasEnoughSegmentsToStayRound) {
    // A piece zoomed to fill a large screen: its outline may stray at most about a quarter pixel.
    for (float radius : {10.0f, 400.0f, 3000.0f}) {
        SCOPED_TRACE(testing::Message() << "radius " << radius);
        DrawList l;
        l.AddCircle({0, 0}, radius, RED, 0);
        ASSERT_FALSE(l.Vertices().empty());
        // Vertices come in pairs even though the feather passed here is 0, so half their number is
        // the number of outline points. A change to that pairing would also break the area test at
        // the end, which steps through the vertices by two.
        size_t n = l.Vertices().size() / 2;  // each outline point has its fringe twin
        // This is the largest gap between the true circle and a straight segment, found at the
        // middle of the segment. To keep it within 0.3 pixels a radius of 10 needs about 13
        // segments, 400 about 82 and 3000 about 223, so a fixed count would not do.
        float sagitta = radius * (1 - std::cos(PI / static_cast<float>(n)));
        EXPECT_LE(sagitta, 0.3f) << n << " segments";
    }
}

TEST_F(WorldFixture, EveryShapeProducesGeometryInsideItsBounds) {
    MakeCamera({0, 0, -10}, 0, 10);
    struct Case {
        SpriteRenderer::Shape shape;
        const char* name;
    };
    const Case cases[] = {{SpriteRenderer::Shape::Circle, "circle"},
                          {SpriteRenderer::Shape::Ring, "ring"},
                          {SpriteRenderer::Shape::Line, "line"},
                          {SpriteRenderer::Shape::Rect, "rect"},
                          {SpriteRenderer::Shape::Polygon, "polygon"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.SetScreen({200, 100, 160});
        AddCamera(w);
        GameObject& o = w.CreateObject("Shape");
        // The fields of all the shapes are filled in for each case, so the table needs to vary
        // nothing but the shape.
        auto& s = o.AddComponent<SpriteRenderer>();
        s.shape = c.shape;
        s.color = RED;
        s.size = {4, 4};
        s.ringWidth = 0.5f;
        s.from = {-2, 0};
        s.to = {2, 0};
        s.width = 0.4f;
        // The third point, (0, -1), cuts a notch into the right side between (2, -2) and (2, 2). A
        // plain triangle fan from an arbitrary corner could fill across such a notch.
        s.points = {{-2, -2}, {2, -2}, {0, -1}, {2, 2}, {-2, 2}};  // concave
        DrawList l;
        BuildDrawList(w, l);
        ASSERT_FALSE(l.Vertices().empty());
        ASSERT_EQ(l.Indices().size() % 3, 0u);
        for (const DrawVertex& v : l.Vertices()) {
            // ±2 units is ±10 pixels about the centre, plus half a feather (a concave corner's
            // miter may reach a little further).
            EXPECT_LE(std::abs(v.position.x - 100), 12.5f);
            // The limit of 12.5 is the 10 pixels of the shape plus 2.5 for the edge and the miter.
            EXPECT_LE(std::abs(v.position.y - 50), 12.5f);
        }
        for (const DrawCommand& cmd : l.Commands()) {
            if (cmd.type != DrawCommandType::Triangles) continue;
            // An index is relative to the first vertex of its own command, so it is compared with
            // that command's vertex count and not with the size of the whole vertex array.
            for (uint32_t i = 0; i < cmd.indexCount; ++i)
                EXPECT_LT(static_cast<uint32_t>(l.Indices()[cmd.indexOffset + i]), cmd.vertexCount);
        }
    }
}

// The burst is created before the board and the board has sorting order 100, so neither scene
// order nor sorting order would put the particles on top. They come last because they are drawn in
// a pass after the sprites.
TEST_F(WorldFixture, ParticlesAreDrawnAfterTheSprites) {
    MakeCamera({0, 0, -10}, 0, 10);
    GameObject& fx = world.CreateObject("Burst");
    auto& burst = fx.AddComponent<ParticleBurst>();
    burst.count = 5;
    burst.startColor = GREEN;
    // Leaves the explicit Emit below as the source of the particles.
    burst.playOnEnable = false;
    auto& s = MakeSprite("Board", {0, 0, 0}, SpriteRenderer::Shape::Rect, RED);
    s.sortingOrder = 100;
    burst.Emit(5);
    Build();
    std::vector<DrawRgba> order = ColourOrder(list);
    // At least two and not exactly two: particles need not share one colour, and each different
    // neighbour starts a new run.
    ASSERT_GE(order.size(), 2u);
    EXPECT_TRUE(Same(order.front(), ToDrawRgba(RED)));
    // Compared with the particle's own current colour, which is what gets drawn, and not with the
    // burst's start colour.
    EXPECT_TRUE(Same(order.back(), ToDrawRgba(burst.Particles()[0].color)));
}

// ---- Interface ----

// A second interface world inside a test, for tables of cases that each need a fresh one.
struct FreshUi : uitest::UiFixture {
    // The body is pure virtual in gtest's Test class, so it needs a definition before the fixture
    // can be created as a local variable. An object made this way is not run by gtest: its SetUp
    // and TearDown are not called, and it has to be usable straight from its constructor.
    void TestBody() override {}
};

struct UiDrawTest : uitest::UiFixture {
    DrawList list;
    FixedTextMeasure measure{0.5f, 1.2f};  // 5 px a character and 12 px a line at size 10
    // Wrapping and alignment are computed from these widths while the list is built, so the
    // measure must be set before the first build. Fixed widths turn the expected positions into
    // plain arithmetic that does not depend on a font.
    UiDrawTest() { list.SetTextMeasure(&measure); }
    void Build() { BuildDrawList(world, list); }
};

TEST_F(UiDrawTest, CanvasesDrawBySortingOrderAndGraphicsInHierarchyOrder) {
    canvas->sortingOrder = 5;
    // The orders are -1 and 5, so this canvas must come out first although it was created second.
    // Within it, the child is drawn after its parent and so on top of it.
    GameObject& lower = MakeCanvas("Lower", -1);  // later in the scene, but below
    Panel(*canvasObject, "Top", {0, 0, 50, 50}).GetComponent<Image>()->color = BLUE;
    GameObject& parent = Panel(lower, "Parent", {0, 0, 100, 100});
    parent.GetComponent<Image>()->color = RED;
    Panel(parent, "Child", {10, 10, 20, 20}).GetComponent<Image>()->color = GREEN;
    Build();
    std::vector<DrawRgba> order = ColourOrder(list);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_TRUE(Same(order[0], ToDrawRgba(RED)));
    EXPECT_TRUE(Same(order[1], ToDrawRgba(GREEN)));
    EXPECT_TRUE(Same(order[2], ToDrawRgba(BLUE)));
    // Screen y is flipped: a 100 px panel at the bottom of a 1920 px screen spans 1820..1920.
    Vector2 centre;
    ASSERT_TRUE(CentreOf(list, ToDrawRgba(RED), centre));
    EXPECT_NEAR(centre.x, 50, 0.01f);
    EXPECT_NEAR(centre.y, 1870, 0.01f);
}

TEST_F(UiDrawTest, ScrollViewContentIsClippedToItsViewport) {
    GameObject& view = Panel(*canvasObject, "View", {100, 200, 300, 400});
    view.GetComponent<Image>()->color = RED;
    auto& scroll = view.AddComponent<ScrollRect>();
    // Relative to the view the content spans y from -600 to 400. Its top meets the top of the 400
    // pixel high view and the other 600 pixels hang out below, so there is something to clip.
    GameObject& content = Panel(view, "Content", {0, -600, 300, 1000});
    content.GetComponent<Image>()->color = GREEN;
    scroll.SetContent(content.GetComponent<RectTransform>());
    Panel(*canvasObject, "After", {0, 0, 10, 10}).GetComponent<Image>()->color = BLUE;
    Build();
    std::vector<DrawCommandType> types;
    DrawRect clip;
    for (const DrawCommand& c : list.Commands()) {
        if (c.type == DrawCommandType::PushClip) clip = c.rect;
        // Neighbouring commands of one type are recorded once, so what is compared is the sequence
        // of kinds and not how many commands there are.
        if (types.empty() || types.back() != c.type) types.push_back(c.type);
    }
    // The view and its content share the clip, so they share one batch; what follows is unclipped.
    const std::vector<DrawCommandType> expected = {DrawCommandType::Clear, DrawCommandType::PushClip,
                                                   DrawCommandType::Triangles, DrawCommandType::PopClip,
                                                   DrawCommandType::Triangles};
    EXPECT_EQ(types, expected);
    // The view spans canvas y from 200 to 600. In draw-list space its upper edge is 1920 - 600 =
    // 1320, and the rectangle runs 400 pixels down from there.
    EXPECT_EQ(clip, (DrawRect{100, 1920 - 600, 300, 400}));
}

TEST_F(UiDrawTest, ButtonsShowTheirStateColour) {
    struct Case {
        const char* name;
        bool interactable;
        bool press;
        DrawRgba colour;
    };
    // The channels are rounded: 0.5 * 255 = 127.5 becomes 128, and 0.2 * 255 is 51. The last case
    // shows that disabled takes precedence over pressed.
    const Case cases[] = {
        {"normal", true, false, {255, 255, 255, 255}},
        {"pressed", true, true, {128, 128, 128, 255}},
        {"disabled", false, false, {51, 51, 51, 128}},
        {"disabled and pressed", false, true, {51, 51, 51, 128}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshUi f;
        int clicks = 0;
        Button& b = f.MakeButton(*f.canvasObject, "Button", {100, 100, 200, 100}, clicks);
        b.colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
        b.colors.disabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
        // White like the normal colour, so a pointer resting on the button cannot change the
        // result.
        b.colors.highlightedColor = WHITE;
        b.SetInteractable(c.interactable);
        f.Step();
        // The button covers x from 100 to 300 and y from 100 to 200 in canvas space, so the press
        // lands on its centre.
        if (c.press) f.MouseDown({200, 150});
        DrawList l;
        BuildDrawList(f.world, l);
        std::vector<DrawRgba> order = ColourOrder(l);
        ASSERT_EQ(order.size(), 1u);
        EXPECT_EQ(order[0], c.colour);
    }
}

TEST_F(UiDrawTest, ToggleShowsItsCheckmarkOnlyWhileOn) {
    GameObject& o = Panel(*canvasObject, "Toggle", {0, 0, 100, 100});
    o.GetComponent<Image>()->color = WHITE;
    auto& toggle = o.AddComponent<Toggle>();
    GameObject& mark = Panel(o, "Check", {20, 20, 60, 60});
    mark.GetComponent<Image>()->color = GREEN;
    toggle.SetGraphic(mark.GetComponent<Image>());
    // Ends on false again, so the checkmark must also disappear after it has been shown, not just
    // be missing at the start.
    for (bool on : {false, true, false}) {
        toggle.SetIsOn(on);
        Build();
        Vector2 centre;
        EXPECT_EQ(CentreOf(list, ToDrawRgba(GREEN), centre), on) << "on " << on;
    }
}

TEST_F(UiDrawTest, TextIsWrappedAndAligned) {
    struct Case {
        const char* name;
        std::string text;
        float width;
        TextAnchor alignment;
        bool wrap;
        // A line takes as many characters as fit: 50 pixels hold 10, so "aaaa bbbb" with 9 fits,
        // while adding " cccc" would need 14. The space at the break is dropped. A word wider than
        // the box is cut, at 6 characters for 30 pixels. An empty line produces no entry.
        std::vector<std::string> lines;
        // Each line is aligned on its own and starts on a whole pixel. Centred in 50 pixels, the
        // 45 pixel line starts at 100 + 2.5, rounded to 103, and the 20 pixel line at 100 + 15 =
        // 115. Aligned right they start at 105 and 130.
        std::vector<float> xs;  // left edge of each line
        // Upper edge of the first line, with y running down. The box top is at 1920 - 300 = 1620.
        // Two lines are 24 pixels high, so centring adds (200 - 24) / 2 = 88, and bottom alignment
        // starts 24 above the box's lower edge at 1820.
        float firstY;
    };
    // Box at x 100, 200 px high; size 10: 5 px a character, 12 px a line; screen height 1920.
    const Case cases[] = {
        {"fits", "aaaa bbbb", 100, TextAnchor::UpperLeft, true, {"aaaa bbbb"}, {100}, 1920 - 300},
        {"breaks at a space",
         "aaaa bbbb cccc",
         50,
         TextAnchor::UpperLeft,
         true,
         {"aaaa bbbb", "cccc"},
         {100, 100},
         1920 - 300},
        {"no wrap",
         "aaaa bbbb cccc",
         50,
         TextAnchor::UpperLeft,
         false,
         {"aaaa bbbb cccc"},
         {100},
         1920 - 300},
        {"new lines", "ab\n\ncd", 100, TextAnchor::UpperLeft, true, {"ab", "cd"}, {100, 100}, 1920 - 300},
        {"long word broken",
         "abcdefghijkl",
         30,
         TextAnchor::UpperLeft,
         true,
         {"abcdef", "ghijkl"},
         {100, 100},
         1920 - 300},
        {"centred",
         "aaaa bbbb cccc",
         50,
         TextAnchor::MiddleCenter,
         true,
         {"aaaa bbbb", "cccc"},
         {103, 115},
         1920 - 300 + 88},
        {"right, bottom",
         "aaaa bbbb cccc",
         50,
         TextAnchor::LowerRight,
         true,
         {"aaaa bbbb", "cccc"},
         {105, 130},
         1920 - 100 - 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreshUi f;
        GameObject& o = f.canvasObject->AddChild("Text");
        uitest::UiFixture::Place(o, {100, 100, c.width, 200});
        auto& t = o.AddComponent<Text>();
        t.text = c.text;
        t.fontSize = 10;
        t.alignment = c.alignment;
        t.wrap = c.wrap;
        DrawList l;
        // The list is local to the case, so it needs the measure set again; the fixture's
        // constructor did that only for its own list.
        l.SetTextMeasure(&measure);
        BuildDrawList(f.world, l);
        EXPECT_EQ(TextRuns(l), c.lines);
        std::vector<float> xs;
        float firstY = -1;
        for (const DrawCommand& cmd : l.Commands())
            if (cmd.type == DrawCommandType::Text) {
                xs.push_back(cmd.rect.x);
                // -1 stands for "not seen yet", which works because the expected positions are all
                // far above 0.
                if (firstY < 0) firstY = cmd.rect.y;
                EXPECT_EQ(cmd.fontSize, 10);
            }
        EXPECT_EQ(xs, c.xs);
        EXPECT_EQ(firstY, c.firstY);
    }
}

TEST_F(UiDrawTest, TextSizeFollowsTheCanvasScale) {
    auto& scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler.uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    scaler.scaleFactor = 2;
    GameObject& o = canvasObject->AddChild("Text");
    Place(o, {0, 0, 400, 100});
    auto& t = o.AddComponent<Text>();
    t.text = "Hi";
    t.fontSize = 20;
    t.fontStyle = FontStyle::Bold;
    t.color = {1, 0, 0, 0.5f};
    Build();
    // Makes sure there is a run to look at; with none, the loop below would check nothing and
    // still pass.
    ASSERT_EQ(TextRuns(list).size(), 1u);
    for (const DrawCommand& c : list.Commands())
        if (c.type == DrawCommandType::Text) {
            // The font size of 20 times the canvas scale of 2.
            EXPECT_EQ(c.fontSize, 40);
            EXPECT_TRUE(c.bold);
            EXPECT_EQ(c.color, (DrawRgba{255, 0, 0, 128}));
        }
}

TEST_F(UiDrawTest, TextShadowIsDrawnFirstBelowAndRightAndOnlyWhenVisible) {
    auto& scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler.uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    scaler.scaleFactor = 2;
    GameObject& o = canvasObject->AddChild("Text");
    Place(o, {0, 0, 400, 100});
    auto& t = o.AddComponent<Text>();
    t.text = "Hi";
    t.fontSize = 20;
    t.color = {1, 1, 1, 0.5f};
    Build();
    ASSERT_EQ(TextRuns(list).size(), 1u) << "no shadow while its alpha is 0";

    t.shadowColor = {0, 0, 0, 1};
    // With the scale of 2 this becomes 6 pixels to the right and, as y is flipped, 6 pixels down.
    t.shadowOffset = {3, -3};
    Build();
    // These pointers lead into the list's own command storage, so they are good only until the
    // list is built again.
    std::vector<const DrawCommand*> runs;
    for (const DrawCommand& c : list.Commands())
        if (c.type == DrawCommandType::Text) runs.push_back(&c);
    ASSERT_EQ(runs.size(), 2u);
    // The shadow's alpha is multiplied by that of the text: 1 * 0.5 gives 128. Fading a label
    // therefore fades its shadow with it.
    EXPECT_EQ(runs[0]->color, (DrawRgba{0, 0, 0, 128})) << "the shadow first, as faded as the text";
    EXPECT_EQ(runs[1]->color, (DrawRgba{255, 255, 255, 128}));
    EXPECT_FLOAT_EQ(runs[0]->rect.x - runs[1]->rect.x, 6) << "offset in canvas units, scaled";
    EXPECT_FLOAT_EQ(runs[0]->rect.y - runs[1]->rect.y, 6) << "canvas y up is draw-list y down";
}

TEST_F(UiDrawTest, FocusedFieldShowsABlinkingCaretAfterItsText) {
    GameObject& o = Panel(*canvasObject, "Field", {100, 100, 400, 60});
    auto& field = o.AddComponent<InputField>();
    GameObject& label = o.AddChild("Text");
    Place(label, {0, 0, 400, 60});
    auto& text = label.AddComponent<Text>();
    text.fontSize = 10;
    text.alignment = TextAnchor::MiddleLeft;
    text.color = RED;
    field.SetTextComponent(&text);
    field.SetText("abcd");
    // Text goes into text commands and not into vertices, so the red vertices counted here are
    // those of the caret, which takes the colour of the text. A visible caret is one rectangle
    // with 4 fully coloured corners; a hidden one gives 0.
    auto caretRects = [&] {
        Build();
        int n = 0;
        for (const DrawVertex& v : list.Vertices())
            if (v.color == ToDrawRgba(RED)) ++n;
        return n;
    };
    EXPECT_EQ(caretRects(), 0);  // not focused
    field.ActivateInputField();
    // Real time 0.25 s: the first half of the blink.
    world.Step(0.25f, 0.25f);
    ASSERT_EQ(caretRects(), 4);
    Vector2 caret;
    ASSERT_TRUE(CentreOf(list, ToDrawRgba(RED), caret));
    // The text starts at x = 100 and its four characters take 20 pixels, so the caret has to lie
    // between 120 and 126.
    EXPECT_GT(caret.x, 100 + 4 * 5);  // after the four characters
    EXPECT_LT(caret.x, 100 + 4 * 5 + 6);
    // The three samples fall at 0.25, 0.75 and 1.25 seconds after activation, in alternating
    // halves of a blink that lasts one second.
    world.Step(0.5f, 0.5f);  // 0.75 s: off
    EXPECT_EQ(caretRects(), 0);
    world.Step(0.5f, 0.5f);  // 1.25 s: on again
    EXPECT_EQ(caretRects(), 4);
    field.DeactivateInputField();
    EXPECT_EQ(caretRects(), 0);
}

TEST_F(UiDrawTest, FieldWithoutTextWidgetStillShowsItsTextMasked) {
    GameObject& o = Panel(*canvasObject, "Pin", {100, 100, 400, 100});
    auto& field = o.AddComponent<InputField>();
    field.contentType = InputField::ContentType::Pin;
    // No text component is attached, so the builder has to draw the field's value itself, and in a
    // pin field that must show one asterisk for each character.
    field.SetText("1234");
    Build();
    EXPECT_EQ(TextRuns(list), std::vector<std::string>{"****"});
}

TEST_F(UiDrawTest, PlainPanelsAreRoundedAndFilledImagesCut) {
    GameObject& o = Panel(*canvasObject, "Panel", {0, 0, 200, 100});
    auto& image = *o.GetComponent<Image>();
    image.color = RED;
    // Rebuilds the list and measures the red width, so a change to the image takes effect with the
    // next call. The result is 0 when nothing red is drawn.
    auto width = [&] {
        Build();
        Vector2 c;
        float extent = 0;
        CentreOf(list, ToDrawRgba(RED), c, &extent);
        return extent;
    };
    EXPECT_NEAR(width(), 200 - DrawList::FEATHER, 0.01f);
    size_t square = list.Vertices().size();
    image.cornerRadius = 20;
    // Called just to rebuild the list; the width of a rounded panel is not checked.
    width();
    EXPECT_GT(list.Vertices().size(), square);  // the corners are arcs now
    image.imageType = Image::ImageType::Filled;
    image.fillMethod = Image::FillMethod::Horizontal;
    image.fillAmount = 0.25f;
    image.cornerRadius = 0;
    // A quarter of the 200 pixel width is 50, less the feather as before.
    EXPECT_NEAR(width(), 50 - DrawList::FEATHER, 0.01f);
    image.fillAmount = 0;
    EXPECT_EQ(width(), 0);
}

TEST_F(UiDrawTest, SteadyFramesDoNotGrowTheStorage) {
    // A bit of everything: sprites, text, an input field, a clipped list.
    GameObject& cam = world.CreateObject("Camera");
    cam.SetLocalPosition({0, 0, -10});
    cam.AddComponent<Camera>();
    for (int i = 0; i < 20; ++i) {
        GameObject& o = world.CreateObject("Dot" + std::to_string(i));
        // Spreads the dots from x = -20 to 18 and puts 7 of the 20 nearer the camera, so raised
        // and resting sprites are mixed in one frame.
        o.SetLocalPosition({static_cast<float>(i) * 2 - 20, 0, i % 3 == 0 ? -0.5f : 0.0f});
        auto& s = o.AddComponent<SpriteRenderer>();
        s.shape = i % 2 ? SpriteRenderer::Shape::Circle : SpriteRenderer::Shape::Ring;
        s.size = {3, 3};
    }
    GameObject& view = Panel(*canvasObject, "View", {100, 200, 300, 400});
    auto& scroll = view.AddComponent<ScrollRect>();
    GameObject& content = Panel(view, "Content", {0, -600, 300, 1000});
    scroll.SetContent(content.GetComponent<RectTransform>());
    GameObject& label = content.AddChild("Label");
    Place(label, {0, 0, 300, 1000});
    label.AddComponent<Text>().text = "Many words that wrap across the width of the list, again and again.";
    GameObject& fieldObject = Panel(*canvasObject, "Field", {100, 700, 400, 60});
    fieldObject.AddComponent<InputField>().SetText("name");
    // The first frames may still allocate while the storage grows to what this scene needs. The
    // capacity is recorded only after that.
    for (int i = 0; i < 3; ++i) {
        Step();
        Build();
    }
    size_t settled = list.CapacityBytes();
    size_t commands = list.Commands().size();
    for (int i = 0; i < 30; ++i) {
        Step();
        Build();
    }
    // Capacity and not size is compared, since it changes only when storage is reallocated. Thirty
    // more frames of the same scene must fit into what is already there.
    EXPECT_EQ(list.CapacityBytes(), settled);
    EXPECT_EQ(list.Commands().size(), commands);
}

// ---- Primitives ----

TEST(DrawListPrimitives, ThinLinesKeepTheirCoverage) {
    DrawList l;
    struct Case {
        float width;
        uint8_t alpha;
    };
    // Below one pixel a line is not drawn narrower but fainter: 0.5 * 255 rounds to 128 and 0.25 *
    // 255 to 64. From one pixel upwards it is fully opaque.
    const Case cases[] = {{4, 255}, {1, 255}, {0.5f, 128}, {0.25f, 64}};
    for (const auto& c : cases) {
        // Without this the peak would still include the opaque vertices of the earlier, wider
        // lines.
        l.Clear();
        l.AddLine({0, 0}, {100, 0}, c.width, WHITE);
        uint8_t peak = 0;
        // The highest alpha is taken because the edge vertices of a line fade out and say nothing
        // about its core.
        for (const DrawVertex& v : l.Vertices()) peak = std::max(peak, v.color.a);
        EXPECT_EQ(peak, c.alpha) << "width " << c.width;
    }
}

// The inputs are three points on one line, a point that is not a number, a line of no length, a
// radius of 0, a negative width, a fully transparent colour and an empty string. Each must return
// before opening a batch, so that no empty command is left behind.
TEST(DrawListPrimitives, DegenerateShapesAddNothing) {
    DrawList l;
    const Vector2 line[3] = {{0, 0}, {1, 1}, {2, 2}};
    const Vector2 bad[3] = {{0, 0}, {NAN, 1}, {2, 0}};
    l.AddPolygon(line, 3, WHITE);
    l.AddPolygon(bad, 3, WHITE);
    l.AddLine({5, 5}, {5, 5}, 3, WHITE);
    l.AddCircle({0, 0}, 0, WHITE);
    l.AddRect({0, 0, -5, 10}, WHITE);
    l.AddCircle({0, 0}, 10, Color{1, 1, 1, 0});
    l.AddText("", {0, 0}, 12, false, false, WHITE);
    EXPECT_TRUE(l.Commands().empty());
    EXPECT_TRUE(l.Vertices().empty());
}

TEST(DrawListPrimitives, ConsecutiveShapesShareOneBatch) {
    DrawList l;
    l.AddClear(WHITE);
    l.AddCircle({10, 10}, 5, RED);
    l.AddRect({0, 0, 5, 5}, GREEN);
    l.AddText("x", {0, 0}, 12, false, false, WHITE);
    l.AddRect({0, 0, 5, 5}, BLUE);
    // The four are the clear, one batch holding both the circle and the first rectangle, the text,
    // and a new batch for the last rectangle. The text has to end the first batch, or the blue
    // rectangle would be drawn beneath it.
    ASSERT_EQ(l.Commands().size(), 4u);
    EXPECT_EQ(l.Commands()[1].type, DrawCommandType::Triangles);
    EXPECT_EQ(l.Commands()[1].vertexOffset, 0u);
    // The first batch begins at vertex 0, so its count is also the place where the next one
    // begins.
    EXPECT_EQ(l.Commands()[3].vertexOffset, l.Commands()[1].vertexCount);
    // Indices count from their own batch.
    for (uint32_t i = 0; i < l.Commands()[3].indexCount; ++i)
        EXPECT_LT(static_cast<uint32_t>(l.Indices()[l.Commands()[3].indexOffset + i]),
                  l.Commands()[3].vertexCount);
}

TEST(DrawListPrimitives, ConvexShapesAreCoveredOnceWithNoSharedLevelEdge) {
    // Without a feather every triangle is part of the fill. Their areas add up to the outline's only
    // when they cover it once, and an edge two of them share is never level: SDL's software rasteriser
    // leaves a row of pixels open along such an edge, which shows as a crack through a plate.
    struct Case {
        const char* name;
        void (*add)(DrawList&);
    };
    const Case cases[] = {
        {"rect", [](DrawList& l) { l.AddRect({10, 10, 200, 80}, WHITE, 0); }},
        {"rounded rect", [](DrawList& l) { l.AddRoundedRect({10, 10, 352, 75}, 20, WHITE, 0); }},
        {"circle", [](DrawList& l) { l.AddCircle({100, 100}, 60, WHITE, 0); }},
        {"small circle", [](DrawList& l) { l.AddCircle({10, 10}, 3, WHITE, 0); }},
        {"ellipse", [](DrawList& l) { l.AddEllipse({100, 100}, {80, 0}, {0, 30}, WHITE, 0); }},
        {"triangle",
         [](DrawList& l) {
             const Vector2 t[3] = {{0, 0}, {40, 0}, {20, 30}};
             l.AddPolygon(t, 3, WHITE, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList l;
        c.add(l);
        const auto& v = l.Vertices();
        const auto& idx = l.Indices();
        ASSERT_EQ(idx.size() % 3, 0u);
        float sum = 0;
        std::map<std::pair<int32_t, int32_t>, int> edges;
        for (size_t t = 0; t < idx.size(); t += 3) {
            // The indices can be used on the vertex array directly because the list holds a single
            // batch that starts at vertex 0.
            Vector2 a = v[idx[t]].position, b = v[idx[t + 1]].position, d = v[idx[t + 2]].position;
            // Half the absolute cross product is the area of the triangle. Taking it without sign
            // lets overlapping or flipped triangles add to the sum and not cancel out.
            sum += std::abs((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x)) / 2;
            for (int k = 0; k < 3; ++k) {
                int32_t i = idx[t + k], j = idx[t + (k + 1) % 3];
                // The smaller index goes first, so an edge gets the same key whichever way round a
                // triangle runs along it. Inner edges end with a count of 2, outline edges with 1.
                ++edges[{std::min(i, j), std::max(i, j)}];
            }
        }
        float outline = 0;
        // Steps by two to visit the outline points and skip their twins, wrapping from the last to
        // the first. The sum is twice the enclosed area: for the triangle (0, 0), (40, 0), (20,
        // 30) it is 1200, so the area is 600. Its sign depends on the direction of the outline,
        // hence the absolute values below.
        for (size_t i = 0; i < v.size(); i += 2) {
            Vector2 a = v[i].position, b = v[(i + 2) % v.size()].position;
            outline += a.x * b.y - a.y * b.x;
        }
        ASSERT_GT(std::abs(outline), 0.0f);
        EXPECT_NEAR(sum, std::abs(outline) / 2, 1e-3f * std::abs(outline)) << "triangles overlapping or missing";
        for (const auto& [edge, count] : edges) {
            // An edge that belongs to one triangle is part of the outline and may be level, like
            // the top of the rectangle.
            if (count < 2) continue;
            EXPECT_GT(std::abs(v[edge.first].position.y - v[edge.second].position.y), 1e-3f)
                << "a level edge shared at y " << v[edge.first].position.y;
        }
    }
}

}  // namespace
