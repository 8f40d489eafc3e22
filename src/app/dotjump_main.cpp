// dotjump: the game in a window, or headless under a script for automation and tests.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/AppWorld.h"
#include "app/HeadlessRunner.h"
#include "engine/PreferenceStore.h"

namespace {

bool ParseScreen(const std::string& text, int& w, int& h) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    try {
        size_t used = 0;
        w = std::stoi(text.substr(0, x), &used);
        if (used != x) return false;
        h = std::stoi(text.substr(x + 1), &used);
        if (used != text.size() - x - 1) return false;
    } catch (const std::exception&) {
        return false;
    }
    return w >= 1 && h >= 1 && w <= 16384 && h <= 16384;
}

int RunHeadless(const app::AppOptions& options, const std::string& scriptFile, float dt) {
    std::ifstream in(scriptFile);
    if (!in) {
        std::fprintf(stderr, "script:0: cannot read %s\n", scriptFile.c_str());
        return 2;
    }
    std::vector<app::ScriptCommand> commands;
    std::string error;
    if (!app::ParseScript(in, commands, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    auto world = app::CreateAppWorld(options, {}, error);
    if (!world) {
        std::fprintf(stderr, "dotjump: cannot load the scene: %s\n", error.c_str());
        return 1;
    }
    app::HeadlessRunner runner(*world, dt, std::cout);
    bool ok = runner.Run(commands, error);
    // As when a window closes: the application hears it is quitting and the choices are kept.
    world->Quit();
    world->Prefs().Save();
    if (!ok) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"dotjump: a capture-by-jumping board game for two or four seats", "dotjump"};
    app::AppOptions options;
    std::string screen = "1080x1920", script, prefs, scene;
    float dt = 1.0f / 60.0f;
    cli.add_flag("--headless", options.headless, "Run without a window or audio device (needs --script)");
    cli.add_option("--screen", screen, "Screen size in pixels, WxH")->capture_default_str();
    cli.add_option("--dpi", options.dpi, "Display density in dots per inch")->check(CLI::Range(1.0f, 2000.0f))->capture_default_str();
    cli.add_option("--dt", dt, "Fixed time step of a headless run, seconds")->check(CLI::Range(0.0001f, 1.0f));
    cli.add_option("--seed", options.seed, "Seed of the world's random numbers");
    cli.add_option("--prefs", prefs, "Preference file to use and keep");
    cli.add_option("--script", script, "Automation script to run headless");
    cli.add_option("--scene", scene, "Scene file to load instead of the game's own");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        int rc = cli.exit(e);
        return rc == 0 ? 0 : 2;
    }
    if (!ParseScreen(screen, options.screenWidth, options.screenHeight)) {
        std::fprintf(stderr, "dotjump: --screen must be WxH with sizes from 1 to 16384, got \"%s\"\n", screen.c_str());
        return 2;
    }
    options.seeded = cli.count("--seed") > 0;
    options.prefsFile = prefs;
    options.sceneFile = scene;
    if (options.headless) {
        if (script.empty()) {
            std::fprintf(stderr, "dotjump: --headless needs --script FILE\n");
            return 2;
        }
        return RunHeadless(options, script, dt);
    }
    std::fprintf(stderr, "dotjump: this build has no desktop window yet; run with --headless --script FILE\n");
    return 1;
}
