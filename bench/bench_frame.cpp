// The cost of one frame of the desktop game: the world's update, the draw list built from it and
// the software renderer drawing it, at the phone-sized 1080 × 1920 of the screenshots.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/AppWorld.h"
#include "app/QuickGame.h"
#include "engine/render/DrawList.h"
#include "engine/core/World.h"
#include "engine/io/AssetDir.h"
#include "platform/sdl/SoftwareFrame.h"

namespace {

constexpr int WIDTH = 1080, HEIGHT = 1920;
constexpr float FRAME = 1.0f / 60.0f;

std::unique_ptr<engine::World> GameWorld() {
    app::AppOptions options;
    options.headless = true;
    options.screenWidth = WIDTH;
    options.screenHeight = HEIGHT;
    options.seeded = true;
    options.seed = 7;
    std::string error;
    auto world = app::CreateAppWorld(options, {}, error);
    if (!world) return nullptr;
    for (int i = 0; i < 10; ++i) world->Step(FRAME);
    return world;
}

// A game in progress on the largest board: 73 points, 32 pieces, the computer playing both seats,
// so that pieces rise and move while the frames are measured.
void AddBoardLoad(engine::World& world) {
    app::GameSetup setup;
    setup.variant = 3;
    setup.aiSeats = {1, 2};
    std::string error;
    if (!app::StartSetupGame(world, setup, error)) return;
    for (int i = 0; i < 120; ++i) world.Step(FRAME);
}

void Frame(benchmark::State& state, bool board, bool draw) {
    auto world = GameWorld();
    if (!world) {
        state.SkipWithError("the game scene does not load");
        return;
    }
    if (board) AddBoardLoad(*world);
    platform::sdl::SoftwareFrame frame(WIDTH, HEIGHT, engine::AssetDir());
    if (!frame.Ok()) {
        state.SkipWithError(frame.Error().c_str());
        return;
    }
    engine::DrawList& list = frame.List();
    size_t commands = 0;
    for (auto _ : state) {
        world->Step(FRAME);
        engine::BuildDrawList(*world, list);
        if (draw) frame.Draw(list);
        commands = list.Commands().size();
        benchmark::ClobberMemory();
    }
    state.counters["vertices"] = static_cast<double>(list.Vertices().size());
    state.counters["commands"] = static_cast<double>(commands);
}

// Update, draw list and software drawing: what one frame of the window costs without a GPU.
void BM_FrameMenu(benchmark::State& state) {
    Frame(state, false, true);
}
void BM_FrameGame(benchmark::State& state) {
    Frame(state, true, true);
}
// Update and draw list only: the part that a GPU does not take over.
void BM_UpdateAndBuildGame(benchmark::State& state) {
    Frame(state, true, false);
}

BENCHMARK(BM_FrameMenu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateAndBuildGame)->Unit(benchmark::kMicrosecond);

}  // namespace
