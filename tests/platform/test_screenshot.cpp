// Screenshots: the headless runner's `screenshot` command and `dotjump --screenshot`, written as
// PNG files of the requested size without any display.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/AppWorld.h"
#include "app/HeadlessRunner.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/core/World.h"
#include "platform/sdl/SoftwareFrame.h"

namespace fs = std::filesystem;

namespace {

// A folder for one test, named by process and test so that runs side by side do not meet. The
// destructor removes it even when a failed ASSERT leaves the test early.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("dotjump-shot-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(path);
    }
    ~TempDir() {
        // With an error code remove_all reports a failure instead of throwing, which in a
        // destructor would end the program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Width, height and the colour at (x, y) from the top of a PNG file; false if it does not load.
bool LoadPng(const fs::path& file, int& w, int& h, int x = 0, int y = 0, uint32_t* rgb = nullptr) {
    SDL_Surface* s = IMG_Load(file.string().c_str());
    if (!s) return false;
    w = s->w;
    h = s->h;
    // The colour is read only on request, and x and y must then lie inside the picture, since they
    // are not checked. RGB24 gives three bytes a pixel in the order red, green, blue, with rows a
    // pitch apart.
    if (rgb) {
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB24, 0);
        const auto* p = static_cast<const uint8_t*>(c->pixels) + y * c->pitch + x * 3;
        *rgb = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
        SDL_FreeSurface(c);
    }
    SDL_FreeSurface(s);
    return true;
}

TEST(Screenshot, WritesAPngOfTheScreenSize) {
    TempDir dir;
    struct Case {
        int width, height;
    };
    // Landscape, portrait and the smallest possible picture; the first two would expose swapped
    // sides.
    for (Case c : {Case{64, 48}, Case{48, 64}, Case{1, 1}}) {
        engine::World world;
        world.SetScreen({c.width, c.height, 160});
        // The world holds nothing but this camera, so every pixel is its background colour.
        engine::GameObject& cam = world.CreateObject("Camera");
        cam.SetLocalPosition({0, 0, -10});
        cam.AddComponent<engine::Camera>().backgroundColor = {0, 0.5f, 1, 1};
        fs::path file =
            dir.path / ("shot-" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".png");
        std::string error;
        ASSERT_TRUE(platform::sdl::SaveScreenshot(world, file.string(), error)) << error;
        int w = 0, h = 0;
        uint32_t rgb = 0;
        ASSERT_TRUE(LoadPng(file, w, h, 0, 0, &rgb)) << IMG_GetError();
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        // 0.5 × 255 = 127.5 is stored as 128, or 0x80. The three channels differ, so a swap of red
        // and blue would show as 0xFF8000.
        EXPECT_EQ(rgb, 0x0080FFu);
    }
}

TEST(Screenshot, AnUnwritablePlaceIsAnErrorNotACrash) {
    engine::World world;
    world.SetScreen({16, 16, 160});
    std::string error;
    EXPECT_FALSE(platform::sdl::SaveScreenshot(world, "/nonexistent-dir/shot.png", error));
    // The message has to name the path, so that a user can tell which file could not be written.
    EXPECT_NE(error.find("/nonexistent-dir/shot.png"), std::string::npos) << error;
    world.SetScreen({0, 16, 160});
    // Cleared so that the last check sees the message of the zero width and not the one left by
    // the unwritable path.
    error.clear();
    EXPECT_FALSE(platform::sdl::SaveScreenshot(world, "/tmp/never.png", error));
    EXPECT_FALSE(error.empty());
}

TEST(Screenshot, TheRunnersCommandDrawsTheCurrentFrame) {
    TempDir dir;
    app::AppOptions options;
    options.headless = true;
    options.screenWidth = 90;
    options.screenHeight = 160;
    std::string error;
    auto world = app::CreateAppWorld(options, {}, error);
    ASSERT_TRUE(world) << error;
    std::ostringstream out;
    app::HeadlessRunner runner(*world, 1.0f / 60, out);
    // The runner is handed its screenshot function from outside, and this must happen before Run
    // meets the first screenshot command.
    runner.screenshot = platform::sdl::SaveScreenshot;
    fs::path a = dir.path / "portrait.png", b = dir.path / "landscape.png";
    // One run takes both pictures with a resize in between, so the second shows that the size is
    // taken when the command runs and not at start-up.
    std::istringstream script("frames 3\nscreenshot " + a.string() +
                              "\nresize 160 90\nframes 2\nscreenshot " + b.string() + "\n");
    std::vector<app::ScriptCommand> commands;
    ASSERT_TRUE(app::ParseScript(script, commands, error)) << error;
    ASSERT_TRUE(runner.Run(commands, error)) << error;
    int w = 0, h = 0;
    ASSERT_TRUE(LoadPng(a, w, h));
    EXPECT_EQ(w, 90);
    EXPECT_EQ(h, 160);
    ASSERT_TRUE(LoadPng(b, w, h));
    EXPECT_EQ(w, 160);
    EXPECT_EQ(h, 90);
}

TEST(Screenshot, TheCommandLineShortcutSavesTheStartUpFrame) {
    TempDir dir;
    struct Case {
        const char* screen;
        int width, height;
    };
    // Runs the built program itself in both orientations; the size in the file must be the one
    // given on the command line.
    for (Case c : {Case{"108x192", 108, 192}, Case{"192x108", 192, 108}}) {
        fs::path file = dir.path / (std::string(c.screen) + ".png");
        std::string command = std::string(DOTJUMP_BIN_DIR) + "/dotjump --screenshot " + file.string() +
                              " --screen " + c.screen + " 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        int w = 0, h = 0;
        ASSERT_TRUE(LoadPng(file, w, h)) << file;
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
    // The error message is expected here, so it is kept out of the test's output.
    std::string bad = std::string(DOTJUMP_BIN_DIR) +
                      "/dotjump --screenshot /nonexistent-dir/x.png --screen 10x10 2>/dev/null";
    int rc = std::system(bad.c_str());
    // std::system returns a wait status, not the exit code, so it has to be unpacked. Asking for
    // exactly 1 tells a reported error from a crash, which a shell turns into 128 plus the signal,
    // such as 139 for a segmentation fault.
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 1);
}

}  // namespace
