#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/QuickGame.h"
#include "engine/core/World.h"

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
    // Read the user's settings file over the built-in one (window runs; headless runs stay reproducible).
    bool userSettings = false;
    // "KEY=VALUE" overrides of single deployment settings, applied last.
    std::vector<std::string> settingOverrides;
    // Where the game in progress is kept; empty: the user's state folder when windowed, nowhere headless.
    std::filesystem::path saveFile;
};

// The deployment settings of a run: assets/settings.conf, then the user's file (when asked), then
// the overrides. A faulty user file is reported on stderr in one line and left out; a faulty
// override is an error (null, with `error` set).
std::shared_ptr<engine::DeploymentSettings> LoadDeploymentSettings(const AppOptions& options, std::string& error);

// Registers every scene component type and bound operation; safe to call more than once.
void RegisterAll();

// Builds a world with the given services (missing ones get fakes) and loads the scene into it.
// Returns null with `error` set if the scene cannot be loaded.
std::unique_ptr<engine::World> CreateAppWorld(const AppOptions& options, engine::WorldServices services,
                                              std::string& error);

}  // namespace app
