#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/services/Services.h"
#include "engine/core/World.h"

namespace platform::sdl {

struct DesktopOptions {
    int windowWidth = 540;  // window size in screen points; portrait by default
    int windowHeight = 960;
    // Above 0: the world keeps this screen size whatever the window's, and the frame is scaled
    // into the window (letterboxed). Scripts use it, so that their pixel positions hold.
    int fixedScreenWidth = 0;
    int fixedScreenHeight = 0;
    float dpi = 0;                   // 0: the display's
    std::filesystem::path assetDir;  // empty: engine::AssetDir()
    bool vsync = true;
    float maxFrameSeconds = 0.1f;  // longer frames (a stall, a debugger) count as this much game time
};

// Makes the application's world with the desktop's services for the screen the window has.
using WorldFactory = std::function<std::unique_ptr<engine::World>(
    engine::WorldServices services, engine::ScreenInfo screen, std::string& error)>;
// Drives the world frame by frame (an automation script); false with `error` on failure. Each
// frame it steps is also shown in the window and the window's events are fed in.
using ScriptDriver = std::function<bool(engine::World& world, std::string& error)>;

// The game in a window until it is closed (or the application quits, or the script ends).
// Returns the process exit code: 0 on a normal close, 1 if the window or the world cannot be made,
// 2 if the script fails.
int RunDesktop(const DesktopOptions& options, const WorldFactory& createWorld,
               const ScriptDriver& script = {});

}  // namespace platform::sdl
