// UI layout: rectangles from anchors, pivot, offsets and the canvas scale; the scaler; readable
// textures; the event type and the links between widgets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/test_ui_fixture.h"

using namespace engine;
using uitest::ExpectRect;

namespace {

// The fixture supplies the world, a canvas object and its canvas. The expected numbers below rest
// on a 1080 x 1920 screen at one pixel per unit, with y counted upwards from the bottom edge.
struct RectTransformTest : uitest::UiFixture {};

// One layout: the five input fields, then the rectangle they must give as x, y, width, height.
// Size is the anchor span plus sizeDelta. The pivot point lies at anchoredPosition from the
// matching point between the anchors, and the lower left corner is that point minus pivot times
// size.
struct RectCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect expected;  // in a 1080 x 1920 canvas
};

// The cases become siblings under one canvas. Their parent rectangle is the canvas, so earlier
// ones do not influence later ones and need no cleaning up.
TEST_F(RectTransformTest, AnchorsPivotPositionAndSizePlaceTheRectangle) {
    // For "top right inset" the anchor is (1080, 1920), the pivot point (1070, 1900), and taking
    // off the full 100 x 100 gives (970, 1800). For "stretched with margins" the size is 1080 - 20
    // by 1920 - 40 around the centre (540, 960), which leaves a margin of 10 at the sides and 20
    // above and below.
    const RectCase cases[] = {
        {"centred point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {490, 935, 100, 50}},
        {"bottom left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {30, 40}, {10, 20, 30, 40}},
        {"top right inset", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 100}, {970, 1800, 100, 100}},
        {"pivot at top left", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 50}, {540, 910, 100, 50}},
        {"moved off centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {-65, 755},
         {100, 100},
         {425, 1665, 100, 100}},
        {"stretched over all", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1080, 1920}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 1060, 1880}},
        {"stretched and shifted", {0, 0}, {1, 1}, {0, 0}, {5, 7}, {-20, -40}, {5, 7, 1060, 1880}},
        {"horizontal band", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 50}, {0, 100}, {0, 960, 1080, 100}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 120}, {0, 0, 1080, 120}},
        {"right column", {1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {200, 0}, {880, 0, 200, 1920}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& o = canvasObject->AddChild(c.name);
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.anchoredPosition;
        rt.sizeDelta = c.sizeDelta;
        ExpectRect(rt.CanvasRect(), c.expected);
        ExpectRect(rt.ScreenRect(), c.expected);  // scale 1
        // The local rectangle has the pivot as its origin, so "centred point" gives (-50, -25,
        // 100, 50) wherever the widget stands.
        ExpectRect(rt.LocalRect(), {-c.pivot.x * c.expected.width, -c.pivot.y * c.expected.height,
                                    c.expected.width, c.expected.height});
        // The position is the pivot point, not a corner: "pivot at top left" gives (540, 960), the
        // top of a rectangle that begins at y 910.
        Vector2 p = rt.CanvasPosition();
        EXPECT_NEAR(p.x, c.expected.x + c.pivot.x * c.expected.width, 1e-3);
        EXPECT_NEAR(p.y, c.expected.y + c.pivot.y * c.expected.height, 1e-3);
        EXPECT_NEAR(rt.Size().x, c.expected.width, 1e-3);
        EXPECT_NEAR(rt.Size().y, c.expected.height, 1e-3);
        // The offsets are the corners measured from their anchors.
        Vector2 lo{c.anchorMin.x * 1080, c.anchorMin.y * 1920},
            hi{c.anchorMax.x * 1080, c.anchorMax.y * 1920};
        // In "stretched with margins" the lower offset is (10, 20) and the upper one (-10, -20):
        // an upper offset is negative when the corner lies inside its anchor.
        EXPECT_NEAR(rt.OffsetMin().x, c.expected.x - lo.x, 1e-3);
        EXPECT_NEAR(rt.OffsetMin().y, c.expected.y - lo.y, 1e-3);
        EXPECT_NEAR(rt.OffsetMax().x, c.expected.x + c.expected.width - hi.x, 1e-3);
        EXPECT_NEAR(rt.OffsetMax().y, c.expected.y + c.expected.height - hi.y, 1e-3);
    }
}

// Setting one offset has to rewrite both sizeDelta and anchoredPosition, because the pivot point
// shifts when one corner moves and the other stays. The cases cover point anchors, full stretch
// with an uneven pivot, and stretch along x only.
TEST_F(RectTransformTest, SettingAnOffsetMovesOnlyItsCornerAndRoundTrips) {
    struct Case {
        Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    };
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, -40}, {200, 100}},
        {{0, 0}, {1, 1}, {0.25f, 0.75f}, {12, 8}, {-50, -30}},
        {{0, 1}, {1, 1}, {0, 1}, {0, -100}, {0, 80}},
    };
    for (const auto& c : cases) {
        GameObject& o = canvasObject->AddChild("R");
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.anchoredPosition;
        rt.sizeDelta = c.sizeDelta;
        Rect before = rt.CanvasRect();

        // In the first case the size goes from 200 x 100 to 195 x 107. With the pivot in the
        // middle, the anchored position must then move by half the step, (2.5, -3.5), to hold the
        // upper right corner still.
        rt.SetOffsetMin(rt.OffsetMin() + Vector2{5, -7});
        ExpectRect(rt.CanvasRect(), {before.x + 5, before.y - 7, before.width - 5, before.height + 7});
        // This works on the result of the step above, so the changes add up: the width loses 5 + 3
        // and the height gains 7 + 11, while the lower left corner keeps its place.
        rt.SetOffsetMax(rt.OffsetMax() + Vector2{-3, 11});
        ExpectRect(rt.CanvasRect(), {before.x + 5, before.y - 7, before.width - 8, before.height + 18});

        // Offsets written onto a fresh rectangle with the same anchors and pivot give back the
        // same position and size.
        GameObject& copy = canvasObject->AddChild("Copy");
        auto& rc = copy.AddComponent<RectTransform>();
        rc.anchorMin = c.anchorMin;
        rc.anchorMax = c.anchorMax;
        rc.pivot = c.pivot;
        // The anchors and pivot are set first, since the offsets are turned into position and size
        // through them. After the first call the size still depends on the defaults of a fresh
        // rectangle; the second call must remove that dependence.
        rc.SetOffsetMin(rt.OffsetMin());
        rc.SetOffsetMax(rt.OffsetMax());
        EXPECT_NEAR(rc.anchoredPosition.x, rt.anchoredPosition.x, 1e-3);
        EXPECT_NEAR(rc.anchoredPosition.y, rt.anchoredPosition.y, 1e-3);
        EXPECT_NEAR(rc.sizeDelta.x, rt.sizeDelta.x, 1e-3);
        EXPECT_NEAR(rc.sizeDelta.y, rt.sizeDelta.y, 1e-3);
    }
}

// Each level is checked in canvas coordinates, so a wrong choice of parent shows up as a shifted
// or wrongly sized rectangle.
TEST_F(RectTransformTest, NestedRectanglesUseTheNearestAncestorWithARectangle) {
    GameObject& panel = canvasObject->AddChild("Panel");
    auto& pr = panel.AddComponent<RectTransform>();
    pr.anchorMin = {0, 0};
    pr.anchorMax = {1, 1};
    pr.sizeDelta = {-100, -200};  // (50, 100) to (1030, 1820)
    // A plain object in between (no rectangle of its own) passes its parent's through.
    GameObject& group = panel.AddChild("Group");
    GameObject& corner = group.AddChild("Corner");
    auto& cr = corner.AddComponent<RectTransform>();
    // A point anchor at the panel's upper right corner, (1030, 1820). Taking off 80 x 40 gives
    // (950, 1780). Measured from the whole canvas it would be (1000, 1880).
    cr.anchorMin = cr.anchorMax = {1, 1};
    cr.pivot = {1, 1};
    cr.sizeDelta = {80, 40};
    ExpectRect(cr.CanvasRect(), {950, 1780, 80, 40});
    GameObject& inner = corner.AddChild("Inner");
    auto& ir = inner.AddComponent<RectTransform>();
    ir.anchorMin = {0, 0};
    // The left half of the corner widget, 40 of its 80 units. With no size added and no shift, the
    // rectangle fills its anchor span whatever its pivot is.
    ir.anchorMax = {0.5f, 1};
    ir.sizeDelta = {0, 0};
    ExpectRect(ir.CanvasRect(), {950, 1780, 40, 40});
    // Moving the panel moves everything inside at once (nothing is cached).
    pr.anchoredPosition = {10, -20};
    ExpectRect(ir.CanvasRect(), {960, 1760, 40, 40});
}

// A badge fixed to the upper right corner shows both effects of a screen change: the root
// rectangle gets a new size in units, and the scale turns units into pixels.
TEST_F(RectTransformTest, CanvasRectangleFollowsTheScreenAndTheScale) {
    auto& scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1080, 1920};
    scaler.matchWidthOrHeight = 0.5f;
    GameObject& badge = canvasObject->AddChild("Badge");
    auto& br = badge.AddComponent<RectTransform>();
    br.anchorMin = br.anchorMax = {1, 1};
    br.pivot = {1, 1};
    br.sizeDelta = {100, 50};
    auto* root = canvasObject->GetComponent<RectTransform>();

    struct Case {
        int w, h;
        float scale;
        Rect rootRect, badgeScreen;
    };
    // At 2160 x 3840 the scale is 2 and the canvas stays 1080 x 1920 units, so the badge starts at
    // (980 * 2, 1870 * 2) = (1960, 3740). At 1920 x 1080 the two ratios, 16/9 and 9/16, cancel out
    // to 1, so the canvas itself becomes wide.
    const Case cases[] = {
        {1080, 1920, 1, {0, 0, 1080, 1920}, {980, 1870, 100, 50}},
        {540, 960, 0.5f, {0, 0, 1080, 1920}, {490, 935, 50, 25}},
        {1920, 1080, 1, {0, 0, 1920, 1080}, {1820, 1030, 100, 50}},
        {2160, 3840, 2, {0, 0, 1080, 1920}, {1960, 3740, 200, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // No frame runs between the change of screen and the checks, so the new size must count at
        // once.
        world.SetScreen({c.w, c.h, 160});
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4);
        ExpectRect(canvas->RootRect(), c.rootRect, 1e-2f);
        ExpectRect(root->CanvasRect(), c.rootRect, 1e-2f);  // the root's own fields do not matter
        ExpectRect(br.ScreenRect(), c.badgeScreen, 1e-2f);
        // The badge's pivot is its upper right corner, so its position on the screen is the right
        // edge of the rectangle, not the left.
        EXPECT_NEAR(br.ScreenPosition().x, c.badgeScreen.x + c.badgeScreen.width, 1e-2);
    }
}

// With no canvas above it, a stretched rectangle fills the screen, and a scale of 1 makes its
// units pixels.
TEST_F(RectTransformTest, OutsideACanvasTheScreenIsTheParent) {
    GameObject& loose = world.CreateObject("Loose");
    auto& rt = loose.AddComponent<RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.sizeDelta = {0, 0};
    ExpectRect(rt.CanvasRect(), {0, 0, 1080, 1920});
    EXPECT_EQ(rt.RootCanvas(), nullptr);
    EXPECT_FLOAT_EQ(rt.ScaleFactor(), 1);
}

// ---- Scaler ----

TEST(CanvasScalerTest, ScaleWithScreenSizeBlendsWidthAndHeightLogarithmically) {
    struct Case {
        float w, h, refW, refH, match, expected;
    };
    // The factor is exp((1 - match) * ln(w / refW) + match * ln(h / refH)): match 0 uses the width
    // alone, 1 the height alone. For 2560 x 1440 the ratios are about 2.370 and 0.75, and halfway
    // gives sqrt(1.7778), about 1.333. A plain average would give 1.56.
    const Case cases[] = {
        {1080, 1920, 1080, 1920, 0, 1},
        {1080, 1920, 1080, 1920, 0.5f, 1},
        {1080, 1920, 1080, 1920, 1, 1},
        {720, 1280, 1080, 1920, 0, 720.0f / 1080},
        {720, 1280, 1080, 1920, 0.5f, 720.0f / 1080},
        {720, 1280, 1080, 1920, 1, 720.0f / 1080},
        // Landscape against a portrait reference: width says 16/9, height says 9/16, half says 1.
        {1920, 1080, 1080, 1920, 0, 1920.0f / 1080},
        {1920, 1080, 1080, 1920, 1, 1080.0f / 1920},
        {1920, 1080, 1080, 1920, 0.5f, 1},
        {2560, 1440, 1080, 1920, 0, 2560.0f / 1080},
        {2560, 1440, 1080, 1920, 1, 0.75f},
        {2560, 1440, 1080, 1920, 0.5f, std::sqrt(2560.0f / 1080 * 0.75f)},
        {1080, 1920, 1556, 2048, 0.25f,
         std::exp(0.75f * std::log(1080.0f / 1556) + 0.25f * std::log(1920.0f / 2048))},
    };
    World world;
    // The scaler needs no canvas beside it here, because ScaleFactorFor takes the screen size as
    // arguments.
    auto& s = world.CreateObject("C").AddComponent<CanvasScaler>();
    s.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.w << "x" << c.h << " ref " << c.refW << "x" << c.refH << " match " << c.match);
        s.referenceResolution = {c.refW, c.refH};
        s.matchWidthOrHeight = c.match;
        EXPECT_NEAR(s.ScaleFactorFor(c.w, c.h), c.expected, 1e-4);
    }
}

// Sizes in units come from dividing by the factor, so a zero in the settings or in the screen size
// must end in 1, not in zero or infinity.
TEST(CanvasScalerTest, ConstantModeAndBrokenInputsGiveAUsableFactor) {
    World world;
    world.SetScreen({1000, 500, 160});
    GameObject& o = world.CreateObject("C");
    o.AddComponent<RectTransform>();
    auto& canvas = o.AddComponent<Canvas>();
    auto& s = o.AddComponent<CanvasScaler>();
    s.scaleFactor = 2;
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 2);
    // A factor of 2 halves the 1000 x 500 screen to 500 x 250 units.
    ExpectRect(canvas.RootRect(), {0, 0, 500, 250});
    s.scaleFactor = 0;  // would divide the canvas by zero
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1);
    s.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    // One zero side is enough to drop the whole computation and give 1, although the height of
    // 1920 is usable.
    s.referenceResolution = {0, 1920};
    EXPECT_FLOAT_EQ(s.ScaleFactorFor(1000, 500), 1);
    // A valid reference again, so that the next check depends only on the zero screen width, whose
    // logarithm would be minus infinity.
    s.referenceResolution = {1000, 1000};
    EXPECT_FLOAT_EQ(s.ScaleFactorFor(0, 500), 1);
    s.SetEnabled(false);  // a disabled scaler leaves one pixel per unit
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 1);
}

// ---- Texture ----

TEST(TextureTest, PixelsAreReadBackFromTheBottomLeft) {
    Texture t(3, 2, {0, 0, 0, 1});
    t.SetPixel(0, 0, {1, 0, 0, 1});
    t.SetPixel(2, 1, {0, 0, 1, 0.5f});
    t.SetPixel(3, 0, {1, 1, 1, 1});   // outside: ignored
    t.SetPixel(-1, 0, {1, 1, 1, 1});  // outside: ignored
    EXPECT_EQ(t.GetPixel(0, 0), (Color{1, 0, 0, 1}));
    Color top = t.GetPixel(2, 1);
    EXPECT_FLOAT_EQ(top.b, 1);
    // Channels are kept as bytes: 0.5 * 255 = 127.5 rounds up to 128, so the value read back is
    // 128/255 and not exactly 0.5.
    EXPECT_NEAR(top.a, 128.0f / 255, 1e-6);
    EXPECT_EQ(t.GetPixel(1, 0), (Color{0, 0, 0, 1}));
    // Red sits in the highest byte and alpha in the lowest.
    EXPECT_EQ(t.rgba[0], 0xFF0000FFu);  // row 0 first
    // The index is y * width + x, here 1 * 3 + 2 = 5.
    EXPECT_EQ(t.rgba[5], 0x0000FF80u);  // (2, 1): the last pixel
    // One step beyond each of the four edges. Reading there gives transparent black, which differs
    // from the opaque black the texture was filled with.
    for (auto [x, y] : {std::pair{3, 0}, {0, 2}, {-1, 0}, {0, -1}})
        EXPECT_EQ(t.GetPixel(x, y), (Color{0, 0, 0, 0})) << x << "," << y;
    // A pixel store shorter than its size claims is not read past its end.
    Texture shortStore;
    shortStore.width = 4;
    shortStore.height = 4;
    shortStore.rgba = {0xFFFFFFFFu};
    EXPECT_EQ(shortStore.GetPixel(0, 0), (Color{1, 1, 1, 1}));
    // Pixel (3, 3) lies inside the claimed 4 x 4 but has index 15, and the store holds one
    // element. The read must check the store as well as the size.
    EXPECT_EQ(shortStore.GetPixel(3, 3), (Color{0, 0, 0, 0}));
    // A negative side gives an empty store instead of being converted to a huge unsigned size.
    EXPECT_EQ(Texture(-2, 5).rgba.size(), 0u);
}

TEST(TextureTest, PackingRoundsAndClampsChannels) {
    EXPECT_EQ(Texture::Pack({1, 0.5f, 0, 1}), 0xFF8000FFu);
    // Channels are clamped before they are scaled; otherwise 2 or -1 would spill into neighbouring
    // bytes.
    EXPECT_EQ(Texture::Pack({2, -1, 0, 1}), 0xFF0000FFu);
    // Unpacking to floats and packing again must give back the same bytes, which depends on
    // rounding instead of cutting off.
    for (uint32_t v : {0x00000000u, 0x12345678u, 0xFFFFFFFFu, 0x80FF01FEu})
        EXPECT_EQ(Texture::Pack(Texture::Unpack(v)), v);
    Image img;
    EXPECT_EQ(img.texture, nullptr);
}

// ---- Event ----

// Built with += : GCC 12 warns falsely about "a" + std::to_string(v).
std::string Tagged(const char* tag, int v) {
    std::string s = tag;
    s += std::to_string(v);
    return s;
}

// Invoke must cope with a list that its own listeners change. The second listener removes itself
// and the third, and adds a new one, all during the first call.
TEST(EventTest, ListenersRunInOrderAndMayChangeTheListDuringInvoke) {
    Event<int> e;
    std::vector<std::string> log;
    // The ids live outside the lambdas and are captured by reference, because they are only known
    // after AddListener has returned.
    Event<int>::ListenerId second = 0, self = 0;
    e.AddListener([&](int v) { log.push_back(Tagged("a", v)); });
    self = e.AddListener([&](int v) {
        log.push_back(Tagged("b", v));
        e.RemoveListener(self);    // removes itself
        e.RemoveListener(second);  // and a later one, which then does not run
        // A listener added during an Invoke first runs in the next one: "new1" must not appear,
        // "new2" must.
        e.AddListener([&](int w) { log.push_back(Tagged("new", w)); });
    });
    second = e.AddListener([&](int v) { log.push_back(Tagged("c", v)); });
    e.Invoke(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1"}));
    log.clear();
    e.Invoke(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a2", "new2"}));
    EXPECT_EQ(e.ListenerCount(), 2u);
    // The id was already removed inside the first Invoke, so removing it again reports false.
    EXPECT_FALSE(e.RemoveListener(self));
    // An empty function is not stored and gets the id 0.
    EXPECT_EQ(e.AddListener(nullptr), 0u);
    e.RemoveAllListeners();
    e.Invoke(3);
    // The two entries are left from Invoke(2); the third Invoke found no listeners.
    EXPECT_EQ(log.size(), 2u);
}

// The first listener empties the list while Invoke is still going through it, so the second must
// not run and the count stays at 1.
TEST(EventTest, RemovingAllDuringInvokeStopsTheRest) {
    Event<> e;
    int calls = 0;
    e.AddListener([&] {
        ++calls;
        e.RemoveAllListeners();
    });
    e.AddListener([&] { ++calls; });
    e.Invoke();
    EXPECT_EQ(calls, 1);
}

// ---- Links ----

struct LinkTest : uitest::UiFixture {};

// The toggle refers to one image in two roles, as checkmark and as target graphic, and both links
// must notice that it is gone.
TEST_F(LinkTest, ReferencesToDestroyedWidgetsBecomeNull) {
    GameObject& t = Panel(*canvasObject, "Toggle", {0, 0, 100, 100});
    auto& toggle = t.AddComponent<Toggle>();
    GameObject& mark = Panel(t, "Checkmark", {10, 10, 80, 80});
    toggle.SetGraphic(mark.GetComponent<Image>());
    toggle.SetTargetGraphic(mark.GetComponent<Image>());
    EXPECT_EQ(toggle.GetGraphic(), mark.GetComponent<Image>());
    mark.Destroy();
    // The links are looked at after a frame has run, so they must be null from then on.
    Step();
    EXPECT_EQ(toggle.GetGraphic(), nullptr);
    EXPECT_EQ(toggle.TargetGraphic(), nullptr);
    toggle.SetIsOn(true);  // no checkmark to show: nothing to touch
    EXPECT_TRUE(toggle.IsOn());
}

// A path may be set before its object exists. A failed lookup is tried again on later use, and is
// reported only once.
TEST_F(LinkTest, UnresolvedPathsStayNullAndResolveOnceTheObjectExists) {
    GameObject& s = Panel(*canvasObject, "Scroll", {0, 0, 100, 100});
    auto& scroll = s.AddComponent<ScrollRect>();
    scroll.SetContentPath("Viewport/Content");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(scroll.Content(), nullptr);
    // The second call is deliberate: it fails in the same way but must add no second message to
    // the captured output.
    EXPECT_EQ(scroll.Content(), nullptr);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Canvas/Scroll: content: no RectTransform at \"Viewport/Content\""), std::string::npos)
        << err;
    size_t first = err.find("no RectTransform");
    EXPECT_EQ(err.find("no RectTransform", first + 1), std::string::npos) << "reported once: " << err;
    GameObject& viewport = Panel(s, "Viewport", {0, 0, 100, 100});
    GameObject& content = Panel(viewport, "Content", {0, 0, 100, 300});
    // The path was not set again, so the earlier failures must not have been remembered as a final
    // null.
    EXPECT_EQ(scroll.Content(), content.GetComponent<RectTransform>());
}

TEST(FindRelativeTest, PathsWalkUpAndDownFromTheWidget) {
    World world;
    GameObject& ui = world.CreateObject("UI");
    GameObject& a = ui.AddChild("A");
    GameObject& b = a.AddChild("B");
    GameObject& c = ui.AddChild("C");
    struct Case {
        const char* path;
        GameObject* expected;
    };
    // An empty path and "." mean the starting object, and a leading slash starts at the top of the
    // world. Empty parts and "." are skipped, as in "../B/./". Climbing past the top gives null,
    // just as a missing name does.
    const Case cases[] = {
        {"", &b},
        {".", &b},
        {"..", &a},
        {"../..", &ui},
        {"../../C", &c},
        {"/UI/A/B", &b},
        {"../B/./", &b},
        {"Missing", nullptr},
        {"../../../../..", nullptr},
    };
    for (const auto& k : cases) EXPECT_EQ(FindRelative(b, k.path), k.expected) << k.path;
}

}  // namespace
