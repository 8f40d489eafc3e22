// Readable pictures for interface images: pixels read from an asset file or drawn by a named
// source, and the names and sizes that are refused.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "app/AppWorld.h"
#include "engine/io/AssetDir.h"
#include "engine/ui/Image.h"
#include "engine/io/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/core/GameObject.h"

namespace {

// SetUp runs before each test, so RegisterAll has to bear being called again when the tests share
// one process.
struct PictureTextures : ::testing::Test {
    void SetUp() override { app::RegisterAll(); }
};

TEST_F(PictureTextures, AnAssetPictureIsReadPixelByPixelWithRowZeroAtTheBottom) {
    // The image is used on its own, without a game object or a world: loading a texture needs
    // neither.
    engine::Image image;
    std::string error;
    ASSERT_TRUE(image.LoadTexture("icons/dotjump.png", error)) << error;
    SDL_Surface* s = IMG_Load((engine::AssetDir() / "icons/dotjump.png").string().c_str());
    ASSERT_NE(s, nullptr);
    // RGBA32 puts the bytes in memory as red, green, blue, alpha on every platform, which is what
    // the indexes 0 to 3 below rely on. The first surface can be freed at once because the
    // conversion makes a new one.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    ASSERT_NE(rgba, nullptr);
    ASSERT_EQ(image.texture->width, rgba->w);
    ASSERT_EQ(image.texture->height, rgba->h);
    // The file's top-left pixel and one inside, against SDL's own reading of the file.
    for (auto [x, yTop] : {std::pair{0, 0}, std::pair{rgba->w / 2, rgba->h / 3}}) {
        // Rows are stepped by the pitch, the surface's bytes per row, which may be more than four
        // times the width.
        const auto* px = static_cast<const uint8_t*>(rgba->pixels) + yTop * rgba->pitch + x * 4;
        // The texture counts rows from the bottom and SDL from the top: in a picture 64 high,
        // SDL's row 0 is the texture's row 63.
        engine::Color c = image.texture->GetPixel(x, rgba->h - 1 - yTop);
        // Half a step of a byte leaves room for rounding in the floats but not for a neighbouring
        // value.
        EXPECT_NEAR(c.r * 255, px[0], 0.5);
        EXPECT_NEAR(c.g * 255, px[1], 0.5);
        EXPECT_NEAR(c.b * 255, px[2], 0.5);
        EXPECT_NEAR(c.a * 255, px[3], 0.5);
    }
    SDL_FreeSurface(rgba);
}

TEST_F(PictureTextures, NamesOutsideTheAssetFolderAndMissingFilesAreRefused) {
    for (const char* name : {"../README.md", "/etc/passwd", "icons/../../CMakeLists.txt", "", "icons/none.png"}) {
        // A new image and message for each name, so a texture or an error left by an earlier round
        // cannot decide the result.
        engine::Image image;
        std::string error;
        EXPECT_FALSE(image.LoadTexture(name, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
        EXPECT_EQ(image.texture, nullptr) << name;
    }
}

TEST_F(PictureTextures, NamedSourcesDrawAtTheAskedSizeAndUnknownOnesFail) {
    engine::Image image;
    std::string error;
    ASSERT_TRUE(image.GenerateTexture("board12", 120, 80, error)) << error;
    EXPECT_EQ(image.texture->width, 120);
    EXPECT_EQ(image.texture->height, 80);
    // The four-seat board's pale background at a corner, lines and pieces nearer the middle.
    engine::Color corner = image.texture->GetPixel(0, 0);
    // 210/255 is 0.8235, and the tolerance of 0.01 allows about two and a half byte steps.
    EXPECT_NEAR(corner.r, 210 / 255.0, 1e-2);
    // Each of these calls has one thing wrong: an unknown source, a side of zero, and a side one
    // past the limit. The message is not cleared in between, so only the return value is checked.
    EXPECT_FALSE(image.GenerateTexture("board6", 10, 10, error));
    EXPECT_FALSE(image.GenerateTexture("hsv", 0, 10, error));
    EXPECT_FALSE(image.GenerateTexture("hsv", 10, engine::Image::MAX_TEXTURE_SIDE + 1, error));
}

}  // namespace

namespace {

TEST_F(PictureTextures, SceneImagesTakeReadablePixelsFromAFileOrASourceAndReportBadOnes) {
    engine::World world;
    engine::World::Scope scope(world);
    engine::SceneLoader loader(world);
    // Covers both ways to readable pixels: a picture file marked readable, and a named source,
    // which has no size of its own and is drawn at the rectangle's sizeDelta.
    ASSERT_TRUE(loader.LoadString(R"(
- name: Canvas
  components:
    - {type: RectTransform}
    - {type: Canvas}
  children:
    - name: Icon
      components:
        - {type: RectTransform, sizeDelta: [64, 64]}
        - {type: Image, sprite: icons/dotjump.png, readable: true}
    - name: Chart
      components:
        - {type: RectTransform, sizeDelta: [90, 40]}
        - {type: Image, texture: hsv}
)")) << loader.Error();
    auto* icon = world.Root().FindPath("Canvas/Icon")->GetComponent<engine::Image>();
    ASSERT_NE(icon->texture, nullptr);
    EXPECT_GT(icon->texture->width, 0);
    auto* chart = world.Root().FindPath("Canvas/Chart")->GetComponent<engine::Image>();
    ASSERT_NE(chart->texture, nullptr);
    // One pixel for each unit of the chart's sizeDelta of 90 by 40.
    EXPECT_EQ(chart->texture->width, 90);
    EXPECT_EQ(chart->texture->height, 40);

    // A file outside the asset folder, a source nobody registered, and a known source in a
    // stretched rectangle whose sizeDelta of zero gives it no size to be drawn at.
    for (const char* bad : {"- name: X\n  components:\n    - {type: RectTransform, sizeDelta: [10, 10]}\n    - {type: Image, sprite: ../README.md, readable: true}\n",
                            "- name: X\n  components:\n    - {type: RectTransform, sizeDelta: [10, 10]}\n    - {type: Image, texture: nothing}\n",
                            "- name: X\n  components:\n    - {type: RectTransform, anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}\n    - {type: Image, texture: hsv}\n"}) {
        // A loader for each scene, so the message checked belongs to this load; the world is
        // shared by all of them.
        engine::SceneLoader l(world);
        EXPECT_FALSE(l.LoadString(bad)) << bad;
        EXPECT_FALSE(l.Error().empty());
    }
}

}  // namespace
