// The script parser and runner: any bytes as a script must parse or be refused with
// "script:LINE: reason"; a script that parses runs on a fresh game world without a crash.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "app/AppWorld.h"
#include "app/HeadlessRunner.h"

namespace {

// Frames a script would run, roughly, so that inputs asking for long runs are only parsed: the
// limits themselves are tested elsewhere, and the fuzzer should spend its time on variety.
long EstimatedFrames(const std::vector<app::ScriptCommand>& commands, float dt) {
    long total = 0;
    for (const auto& c : commands) {
        long n = 2;
        if ((c.verb == "frames" || c.verb == "wait" || c.verb == "drag" || c.verb == "pinch") && !c.args.empty()) {
            double v = std::strtod(c.args[c.verb == "drag" ? 4 : c.verb == "pinch" ? 3 : 0].c_str(), nullptr);
            if (c.verb == "wait") v /= dt;
            n = v > 1e6 ? 1000000 : static_cast<long>(v) + 2;
        }
        total += n;
    }
    return total;
}

}  // namespace

// Subsystems add their script commands here; they must be known before the first script is parsed.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    app::RegisterAll();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<app::ScriptCommand> commands;
    std::string error;
    if (!app::ParseScriptText(text, commands, error)) {
        if (error.rfind("script:", 0) != 0) __builtin_trap();
        return 0;
    }
    const float dt = 1.0f / 30;
    if (EstimatedFrames(commands, dt) > 600) return 0;
    app::AppOptions options;
    options.headless = true;
    options.seeded = true;
    options.seed = 1;
    auto world = app::CreateAppWorld(options, {}, error);
    if (!world) std::abort();  // the game's own scene must always load
    std::ostringstream out;
    app::HeadlessRunner runner(*world, dt, out);
    if (!runner.Run(commands, error) && error.rfind("script:", 0) != 0) __builtin_trap();
    world->Quit();
    return 0;
}
