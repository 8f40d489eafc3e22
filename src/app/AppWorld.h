#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/QuickGame.h"
#include "engine/World.h"

namespace app {

// How a run of the game is set up, from the command line.
struct AppOptions {
    int screenWidth = 1080;
    int screenHeight = 1920;
    float dpi = 420;
    uint64_t seed = 0;
    bool seeded = false;
    // Empty: the user's preference file when windowed, memory only when headless.
    std::filesystem::path prefsFile;
    bool headless = false;
    // Empty: the game's own scene.
    std::filesystem::path sceneFile;
    // Set: the game starts straight into this setup instead of the main menu.
    std::optional<GameSetup> quickGame;
};

// Registers every scene component type and bound operation; safe to call more than once.
void RegisterAll();

// Builds a world with the given services (missing ones get fakes) and loads the scene into it.
// Returns null with `error` set if the scene cannot be loaded.
std::unique_ptr<engine::World> CreateAppWorld(const AppOptions& options, engine::WorldServices services,
                                              std::string& error);

}  // namespace app
