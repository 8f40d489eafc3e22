// The scene loader: any bytes as a scene file must load or fail with a message, never crash, hang
// or take unbounded memory; a scene that loads must run its first frames.
#include <unistd.h>

#include <cstdint>
#include <string>

#include "app/AppWorld.h"
#include "engine/io/AssetDir.h"
#include "engine/io/SceneLoader.h"
#include "engine/core/World.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    app::RegisterAll();
    // Includes resolve against the working folder: let them reach the game's own scene files.
    if (::chdir((engine::AssetDir() / "scenes").c_str()) != 0) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::World world;
    world.SetScreen({1080, 1920, 420});
    engine::SceneLoader loader(world);
    std::string text(reinterpret_cast<const char*>(data), size);
    if (loader.LoadString(text, nullptr, "<fuzz>")) {
        for (int i = 0; i < 3; ++i) world.Step(1.0f / 60, 1.0f / 60);
    } else if (loader.Error().empty()) {
        __builtin_trap();  // a failure must say why
    }
    return 0;
}
