// The cost of one frame of the desktop game: the world's update, the draw list built from it and
// the software renderer drawing it, at the phone-sized 1080 × 1920 of the screenshots.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/AppWorld.h"
#include "engine/DrawList.h"
#include "engine/Particles.h"
#include "engine/Sprite.h"
#include "engine/World.h"
#include "engine/AssetDir.h"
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

// The drawing load of a game in progress on the largest board: the 33 points of the cross with
// their lines, 32 pieces of two seats (one of them rising in a move) and fireworks.
void AddBoardLoad(engine::World& world) {
    using engine::SpriteRenderer;
    engine::GameObject& board = world.CreateObject("BenchBoard");
    auto onBoard = [](int x, int y) { return (x >= 2 && x <= 4) || (y >= 2 && y <= 4); };
    auto at = [](int i) { return static_cast<float>(i - 3) * 12.0f; };
    int n = 0;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            if (!onBoard(x, y)) continue;
            if (x + 1 < 7 && onBoard(x + 1, y)) {
                auto& line = board.AddChild("Line" + std::to_string(n++)).AddComponent<SpriteRenderer>();
                line.shape = SpriteRenderer::Shape::Line;
                line.from = {at(x), at(y)};
                line.to = {at(x + 1), at(y)};
                line.width = 0.5f;
                line.color = {0.55f, 0.59f, 0.71f, 1};
            }
            if (y + 1 < 7 && onBoard(x, y + 1)) {
                auto& line = board.AddChild("Line" + std::to_string(n++)).AddComponent<SpriteRenderer>();
                line.shape = SpriteRenderer::Shape::Line;
                line.from = {at(x), at(y)};
                line.to = {at(x), at(y + 1)};
                line.width = 0.5f;
                line.color = {0.55f, 0.59f, 0.71f, 1};
            }
            engine::GameObject& dot = board.AddChild("Dot" + std::to_string(n++));
            dot.SetLocalPosition({at(x), at(y), 0});
            auto& d = dot.AddComponent<SpriteRenderer>();
            d.shape = SpriteRenderer::Shape::Circle;
            d.size = {1.6f, 1.6f};
            d.color = {0.79f, 0.81f, 0.87f, 1};
            d.sortingOrder = 1;
            if (x == 3 && y == 3) continue;  // the free middle
            engine::GameObject& piece = board.AddChild("Piece" + std::to_string(n++));
            piece.SetLocalPosition({at(x), at(y), x == 3 && y == 1 ? -0.5f : 0.0f});
            auto& p = piece.AddComponent<SpriteRenderer>();
            p.shape = SpriteRenderer::Shape::Circle;
            p.size = {7, 7};
            p.color = y < 3 ? engine::Color{0.95f, 0.65f, 0.25f, 1} : engine::Color{0.23f, 0.71f, 0.76f, 1};
            p.sortingOrder = 2;
        }
    engine::GameObject& fireworks = world.CreateObject("BenchFireworks");
    auto& burst = fireworks.AddComponent<engine::ParticleBurst>();
    burst.count = 60;
    burst.loop = true;
    burst.duration = 0.2f;
    burst.lifetimeMin = 0.8f;
    burst.lifetimeMax = 1.2f;
    burst.startSpeedMin = 10;
    burst.startSpeedMax = 25;
    burst.startSizeMin = 0.8f;
    burst.startSizeMax = 1.6f;
    burst.colorOverLifetime = engine::Gradient::Blend({0.86f, 1, 0, 1}, {0.51f, 1, 0.67f, 0});
    burst.Play();
    for (int i = 0; i < 120; ++i) world.Step(FRAME);  // fireworks in full flow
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
