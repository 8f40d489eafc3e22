// The SDL renderer on SDL's software rasteriser: what comes out as pixels for shapes, text,
// clipping and pictures, and how it keeps its caches.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Image.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Ui.h"
#include "engine/core/World.h"
#include "platform/sdl/Icon.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SoftwareFrame.h"

using namespace engine;
using platform::sdl::SoftwareFrame;

namespace {

// R, G and B take a 0xRRGGBB value apart: for 0x102030 they give 0x10, 0x20 and 0x30.
int R(uint32_t rgb) {
    return static_cast<int>(rgb >> 16) & 0xFF;
}
int G(uint32_t rgb) {
    return static_cast<int>(rgb >> 8) & 0xFF;
}
int B(uint32_t rgb) {
    return static_cast<int>(rgb) & 0xFF;
}

// Must stay equal to the three bytes AddCamera sets as the camera's background.
constexpr uint32_t BACKGROUND = 0x102030;

struct SoftwareRender : ::testing::Test {
    World world;
    SoftwareRender() { world.SetScreen({100, 80, 160}); }

    // A camera at the origin showing 20 × 16 units: 5 pixels a unit.
    void AddCamera() {
        GameObject& o = world.CreateObject("Camera");
        o.SetLocalPosition({0, 0, -10});
        auto& c = o.AddComponent<Camera>();
        // The size is half the visible height: 2 × 8 = 16 units over 80 pixels gives 5 pixels a
        // unit, and the 100 pixels of width then show 20 units.
        c.orthographicSize = 8;
        c.backgroundColor = ColorFromBytes(0x10, 0x20, 0x30);
    }
    // Returns the component so that a test can go on to set what the parameters leave out, such as
    // the sorting order or the ring width.
    SpriteRenderer& AddSprite(Vector3 at, SpriteRenderer::Shape shape, Color c, Vector2 size) {
        GameObject& o = world.CreateObject("Sprite");
        o.SetLocalPosition(at);
        auto& s = o.AddComponent<SpriteRenderer>();
        s.shape = shape;
        s.color = c;
        s.size = size;
        return s;
    }
    GameObject& AddCanvas() {
        GameObject& o = world.CreateObject("Canvas");
        o.AddComponent<RectTransform>();
        o.AddComponent<Canvas>();
        return o;
    }
    // Anchors and pivot all sit in the parent's lower left corner, so the rectangle reads as plain
    // offsets from there with y upwards. Pixel counts y from the top, so a low y here is a high
    // one there.
    static GameObject& Place(GameObject& parent, const std::string& name, Rect r) {
        GameObject& o = parent.AddChild(name);
        auto& rt = o.AddComponent<RectTransform>();
        rt.anchorMin = rt.anchorMax = rt.pivot = {0, 0};
        rt.anchoredPosition = {r.x, r.y};
        rt.sizeDelta = {r.width, r.height};
        return o;
    }
    // The frame takes its size from the screen at this moment, so a test that wants another size
    // sets it first. The frame is returned so that a test can draw into it again with its caches
    // filled.
    std::unique_ptr<SoftwareFrame> Render(int supersample = 1) {
        auto frame = std::make_unique<SoftwareFrame>(world.Screen().width, world.Screen().height,
                                                     DOTJUMP_ASSET_DIR, supersample);
        EXPECT_TRUE(frame->Ok()) << frame->Error();
        frame->Draw(world);
        return frame;
    }
};

TEST_F(SoftwareRender, ACircleIsFilledInsideAndSmoothAtItsEdge) {
    AddCamera();
    // Radius 3.1 units = 15.5 pixels about the screen's centre (50, 40): the rim runs through the
    // middle of pixel column 65, which the feather covers by half.
    AddSprite({0, 0, 0}, SpriteRenderer::Shape::Circle, {1, 0, 0, 1}, {6.2f, 6.2f});
    for (int supersample : {1, 2}) {
        SCOPED_TRACE(supersample);
        auto frame = Render(supersample);
        EXPECT_EQ(frame->Pixel(50, 40), 0xFF0000u);
        // 13 pixels from the centre is well inside the radius of 15.5, and 67 below is 17 pixels
        // out, beyond the feather.
        EXPECT_EQ(frame->Pixel(63, 40), 0xFF0000u);
        EXPECT_EQ(frame->Pixel(2, 2), BACKGROUND);
        EXPECT_EQ(frame->Pixel(67, 40), BACKGROUND);
        // Half way between background and red; SDL's rasteriser puts vertices on whole pixels,
        // so without supersampling the blend is only roughly half.
        uint32_t edge = frame->Pixel(65, 40);
        // Half is (16 + 255) / 2 = 135. The tolerance of 96 accepts red from 39 to 231 without
        // supersampling, and 32 accepts 103 to 167 with it.
        int half = (0x10 + 0xFF) / 2, tolerance = supersample == 1 ? 0x60 : 0x20;
        EXPECT_NEAR(R(edge), half, tolerance);
        // Blue is 0 in the circle and 0x30 in the background. A value strictly between them shows
        // a real blend and not just one of the two colours.
        EXPECT_GT(B(edge), 0x02);
        EXPECT_LT(B(edge), 0x2E);
    }
}

TEST_F(SoftwareRender, LaterSpritesCoverEarlierOnes) {
    AddCamera();
    // The blue square is added first, yet its higher sorting order must put it above the green
    // one, which keeps the default.
    AddSprite({0, 0, 0}, SpriteRenderer::Shape::Rect, {0, 0, 1, 1}, {10, 10}).sortingOrder = 1;
    AddSprite({0, 0, 0}, SpriteRenderer::Shape::Rect, {0, 1, 0, 1}, {4, 4});
    // A ring of size 16 and width 1 covers 7 to 8 units from the centre, or 35 to 40 pixels. The
    // probe at 38 lies on it; the one at 30 lies between it and the square's edge at 25.
    AddSprite({0, 0, 0}, SpriteRenderer::Shape::Ring, {1, 1, 1, 1}, {16, 16}).ringWidth = 1;
    auto frame = Render();
    EXPECT_EQ(frame->Pixel(50, 40), 0x0000FFu);        // the blue square is above the green one
    EXPECT_EQ(frame->Pixel(50 + 38, 40), 0xFFFFFFu);   // on the ring, 7.5 units out
    EXPECT_EQ(frame->Pixel(50 + 30, 40), BACKGROUND);  // inside the ring, outside the square
}

TEST_F(SoftwareRender, TextPutsInkInsideItsRectangle) {
    world.SetScreen({300, 100, 160});
    GameObject& canvas = AddCanvas();
    GameObject& label = Place(canvas, "Label", {20, 20, 260, 60});
    auto& t = label.AddComponent<Text>();
    t.text = "Hello";
    t.fontSize = 40;
    t.color = {1, 1, 1, 1};
    t.alignment = TextAnchor::MiddleCenter;
    auto frame = Render();
    ASSERT_TRUE(frame->Renderer().HasFonts()) << frame->Renderer().FontError();
    int inside = 0, outside = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x) {
            bool ink = frame->Pixel(x, y) != 0x1A1A1Fu;  // the no-camera background
            // The label leaves 20 pixels free above and below, so the same y range holds whether
            // it is counted from the top or from the bottom.
            bool in = x >= 20 && x < 280 && y >= 20 && y < 80;
            (in ? inside : outside) += ink;
        }
    // The threshold asks for real letters and not a few stray pixels, while outside not even one
    // is allowed.
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
}

TEST_F(SoftwareRender, ScrollViewsClipWhatLiesOutside) {
    GameObject& canvas = AddCanvas();
    GameObject& view = Place(canvas, "View", {20, 20, 40, 40});
    auto& scroll = view.AddComponent<ScrollRect>();
    // The offset of -20 cancels the view's own position, so the content covers x 0 to 80 over the
    // full height of the screen. Without clipping, the three outside probes would all be red.
    GameObject& content = Place(view, "Content", {-20, -20, 80, 80});
    content.AddComponent<Image>().color = {1, 0, 0, 1};
    scroll.SetContent(content.GetComponent<RectTransform>());
    auto frame = Render();
    // Screen 100 × 80; the view spans x 20..60 and, from the top, y 20..60.
    EXPECT_EQ(frame->Pixel(40, 40), 0xFF0000u);
    EXPECT_EQ(frame->Pixel(21, 21), 0xFF0000u);
    EXPECT_NE(frame->Pixel(10, 40), 0xFF0000u);
    EXPECT_NE(frame->Pixel(40, 65), 0xFF0000u);
    EXPECT_NE(frame->Pixel(65, 10), 0xFF0000u);
}

TEST_F(SoftwareRender, SymmetricShapesLeaveNoRowOpen) {
    // Rounded plates (the turn text's among them, at 1080 × 1920) and discs at whole and fractional
    // pixel places: the rasteriser must fill every row inside them, with none left open where two
    // triangles meet.
    SoftwareFrame frame(800, 320, DOTJUMP_ASSET_DIR);
    ASSERT_TRUE(frame.Ok()) << frame.Error();
    const Color ink{0, 0, 0.2f, 1};
    int open = 0, drawn = 0;
    for (float x : {0.0f, 0.24f, 0.5f, 0.76f, 0.9f})
        for (float y : {0.0f, 0.2f, 0.4f, 0.6f, 0.8f})
            for (float height : {60.5f, 75.2f, 83.2f}) {
                DrawList& list = frame.List();
                list.Clear();
                list.SetSize(800, 320);
                list.AddClear({1, 1, 1, 1});
                DrawRect plate{360 + x, 208 + y, 359.52f, height};
                list.AddRoundedRect(plate, 30, ink);
                list.AddCircle({100 + x, 250 + y}, 40 + x, ink);
                frame.Draw(list);
                ++drawn;
                for (int row = static_cast<int>(plate.y) + 2; row < static_cast<int>(plate.y + height) - 2; ++row)
                    for (int column : {400, 540, 680}) open += frame.Pixel(column, row) != 0x000033u;
                for (int row = 214; row < 287; ++row) open += frame.Pixel(100, row) != 0x000033u;
            }
    EXPECT_EQ(open, 0) << "open pixels in " << drawn << " frames";
}

TEST_F(SoftwareRender, OpaqueAndTranslucentShapesOfOneBatchKeepTheirOrder) {
    // Opaque triangles go to the rasteriser without blending; the shapes must still land in the
    // order they were listed, translucent ones blending over what lies below.
    SoftwareFrame frame(100, 80, DOTJUMP_ASSET_DIR);
    ASSERT_TRUE(frame.Ok()) << frame.Error();
    DrawList& list = frame.List();
    list.Clear();
    list.SetSize(100, 80);
    list.AddClear({0, 0, 0, 1});
    list.AddRect({10, 10, 80, 60}, {1, 0, 0, 1});
    list.AddRect({20, 20, 60, 40}, {0, 0, 1, 0.5f});
    list.AddRect({40, 30, 20, 20}, {0, 1, 0, 1});
    list.AddCircle({50, 40}, 5, {1, 1, 1, 0.5f});
    ASSERT_EQ(list.Commands().size(), 2u) << "one clear, one batch";
    frame.Draw(list);
    EXPECT_EQ(frame.Pixel(15, 15), 0xFF0000u);
    EXPECT_NEAR(R(frame.Pixel(25, 25)), 0x80, 2);
    EXPECT_NEAR(B(frame.Pixel(25, 25)), 0x80, 2);
    EXPECT_EQ(frame.Pixel(42, 32), 0x00FF00u) << "the opaque square over the translucent one";
    EXPECT_NEAR(G(frame.Pixel(50, 40)), 0xFF, 2);
    EXPECT_NEAR(R(frame.Pixel(50, 40)), 0x80, 2) << "the translucent disc over the square";
}

TEST_F(SoftwareRender, ReadablePicturesShowTheRightWayUp) {
    GameObject& canvas = AddCanvas();
    GameObject& o = Place(canvas, "Picture", {0, 0, 100, 80});
    auto& image = o.AddComponent<Image>();
    // Two rows: red at the bottom (row 0), green at the top.
    image.texture = std::make_shared<Texture>(1, 2);
    image.texture->SetPixel(0, 0, {1, 0, 0, 1});
    image.texture->SetPixel(0, 1, {0, 1, 0, 1});
    auto frame = Render();
    EXPECT_EQ(frame->Pixel(50, 75), 0xFF0000u);
    EXPECT_EQ(frame->Pixel(50, 5), 0x00FF00u);
    // Pixels written afterwards are uploaded again.
    image.texture->SetPixel(0, 1, {0, 0, 1, 1});
    // Drawing into the same frame is the point here: a new one would have no earlier upload of the
    // texture to replace.
    frame->Draw(world);
    EXPECT_EQ(frame->Pixel(50, 5), 0x0000FFu);
}

TEST_F(SoftwareRender, PicturesComeFromTheAssetsTintedAndMissingOnesAreSkipped) {
    GameObject& canvas = AddCanvas();
    GameObject& icon = Place(canvas, "Icon", {0, 0, 80, 80});
    auto& image = icon.AddComponent<Image>();
    image.sprite = "icons/dotjump.png";
    GameObject& missing = Place(canvas, "Missing", {80, 0, 20, 80});
    missing.AddComponent<Image>().sprite = "no/such/picture.png";
    auto frame = Render();
    // The icon's tile is dark blue in the middle, the surround transparent; the missing picture leaves the
    // background.
    uint32_t middle = frame->Pixel(40, 12);  // the tile above the board
    EXPECT_LT(R(middle), 0x60);
    EXPECT_GT(B(middle), R(middle));
    EXPECT_EQ(frame->Pixel(90, 40), 0x1A1A1Fu);
    image.color = {1, 0, 0, 1};  // a tint keeps only the red channel
    frame->Draw(world);
    // The tint multiplies each channel, so a green of 0 leaves none whatever the picture holds.
    EXPECT_EQ(G(frame->Pixel(40, 12)), 0);
}

TEST(SdlRendererCache, RenderedTextsAreEvictedSoonAfterTheyGoUnused) {
    SoftwareFrame frame(200, 50, DOTJUMP_ASSET_DIR);
    ASSERT_TRUE(frame.Ok()) << frame.Error();
    DrawList& list = frame.List();
    // Builds the whole list anew for each frame, as a frame in which a text is not drawn is what
    // lets it age. A null text gives a frame with only the clear.
    auto draw = [&](const char* text) {
        list.Clear();
        list.SetSize(200, 50);
        list.AddClear({0, 0, 0, 1});
        if (text) list.AddText(text, {0, 0}, 20, false, false, {1, 1, 1, 1});
        frame.Draw(list);
    };
    draw("one");
    draw("one");
    // The second drawing of the same text reuses the first entry instead of adding one.
    EXPECT_EQ(frame.Renderer().CachedTextCount(), 1u);
    draw("two");
    EXPECT_EQ(frame.Renderer().CachedTextCount(), 2u);
    // Going one frame past the limit makes "one" expire, while "two" stays because it is used in
    // each of these frames.
    for (uint64_t i = 0; i < platform::sdl::SdlRenderer::TEXT_KEEP_FRAMES + 1; ++i) draw("two");
    EXPECT_EQ(frame.Renderer().CachedTextCount(), 1u);
    // Frames without text must still clear out old entries; otherwise the last one would stay for
    // good.
    for (uint64_t i = 0; i < platform::sdl::SdlRenderer::TEXT_KEEP_FRAMES + 1; ++i) draw(nullptr);
    EXPECT_EQ(frame.Renderer().CachedTextCount(), 0u);
}

TEST(SdlRendererMeasure, WidthsGrowWithTextAndSizeAndBoldIsWider) {
    SoftwareFrame frame(10, 10, DOTJUMP_ASSET_DIR);
    ASSERT_TRUE(frame.Ok()) << frame.Error();
    auto& m = frame.Renderer();
    ASSERT_TRUE(m.HasFonts());
    EXPECT_EQ(m.TextWidth("", 20, false), 0);
    float one = m.TextWidth("dotjump", 20, false);
    EXPECT_GT(one, 40);
    EXPECT_LT(one, 140);
    // Two words and the space between them are wider than twice the single word.
    EXPECT_GT(m.TextWidth("dotjump dotjump", 20, false), 2 * one);
    // Double the font size should double the width, but glyph widths need not scale exactly, so 15
    // percent of the single width is allowed either way.
    EXPECT_NEAR(m.TextWidth("dotjump", 40, false), 2 * one, 0.15f * one);
    EXPECT_GT(m.TextWidth("dotjump", 20, true), one);
    // Other sizes and the bold face were measured in between, so this also shows that their
    // answers do not replace the first one.
    EXPECT_EQ(m.TextWidth("dotjump", 20, false), one);  // a cached answer is the same answer
    float line = m.LineHeight(20, false);
    EXPECT_GT(line, 20);
    EXPECT_LT(line, 30);
}

TEST(Icon, IsAnOpaqueTileWithATransparentSurround) {
    SDL_Surface* icon = platform::sdl::RenderIcon(64);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->w, 64);
    EXPECT_EQ(icon->h, 64);
    auto alpha = [&](int x, int y) {
        // The pitch is in bytes and the pixels are read as 32 bit values, so it is divided by 4 to
        // get from one row to the next.
        uint32_t p = static_cast<const uint32_t*>(icon->pixels)[y * icon->pitch / 4 + x];
        uint8_t r, g, b, a;
        SDL_GetRGBA(p, icon->format, &r, &g, &b, &a);
        return a;
    };
    EXPECT_EQ(alpha(32, 32), 255);
    EXPECT_EQ(alpha(0, 0), 0);
    // The middle of the top edge is tested besides the corner, because rounded corners alone would
    // leave the corner transparent too.
    EXPECT_EQ(alpha(32, 0), 0);
    SDL_FreeSurface(icon);
}

}  // namespace
