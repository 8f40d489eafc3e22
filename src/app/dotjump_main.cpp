// dotjump: the game in a window, or headless under a script for automation and tests.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/AdsNet.h"
#include "app/AppWorld.h"
#include "app/CliChecks.h"
#include "app/HeadlessRunner.h"
#include "engine/io/AssetDir.h"
#include "engine/core/BuildInfo.h"
#include "engine/io/Http.h"
#include "engine/io/PreferenceStore.h"
#include "multiplayer_ui/NetPlayUI.h"
#include "platform/sdl/Desktop.h"
#include "platform/sdl/SoftwareFrame.h"

namespace {

// Starts the game from the command line, in a window, under a script without one, or just long
// enough to save a picture. main parses and cross-checks the options, fills one AppOptions record
// and hands it to RunHeadless, RunScreenshot or RunWindow. All three build the world in the same
// order: program services, then the world, then a connection screen if one was asked for. The exit
// code is 2 for bad input and for a world that could not be created without a window, and 1 when a
// result could not be written.
bool ParseScreen(const std::string& text, int& w, int& h) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    try {
        size_t used = 0;
        w = std::stoi(text.substr(0, x), &used);
        // std::stoi stops at the first character that is no digit, so used must reach the x.
        // "1080x1920" has the x at 4 and reads 4 characters; "10a0x1920" reads only 2 and is
        // refused.
        if (used != x) return false;
        h = std::stoi(text.substr(x + 1), &used);
        if (used != text.size() - x - 1) return false;
    } catch (const std::exception&) {
        // std::stoi throws for a text without digits, as in "x1920", and for a number too large
        // for an int.
        return false;
    }
    // w and h are written before this test, so after a false return they may hold refused values.
    return w >= 1 && h >= 1 && w <= app::MAX_SCREEN_SIDE && h <= app::MAX_SCREEN_SIDE;
}

using NetOpening = multiplayer_ui::NetPlayUI::Opening;

// --lan-host, --lan-join, --online-create and --online-join: the connection screen to open at start.
void OpenNetScreen(engine::World& world, const NetOpening& opening) {
    // Without a network option nothing is looked up, and the game opens as usual.
    if (opening.kind == NetOpening::Kind::None) return;
    engine::World::Scope scope(world);
    // A scene without this component, as --scene may load, simply opens no connection screen.
    if (auto* net = world.GetInstance<multiplayer_ui::NetPlayUI>()) net->OpenAtStart(opening);
}

// Called before any world or window exists, so a faulty script ends the program without starting
// the game. The message is printed here and the caller only returns 2.
bool LoadScript(const std::string& scriptFile, std::vector<app::ScriptCommand>& commands) {
    std::string error;
    if (!app::LoadScriptFile(scriptFile, commands, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    return true;
}

// Runs the script to its end in a world without a window, with dt as the time step and the
// runner's output on standard output.
int RunHeadless(const app::AppOptions& options, const std::string& scriptFile, float dt, bool realtime,
                const NetOpening& opening) {
    std::vector<app::ScriptCommand> commands;
    if (!LoadScript(scriptFile, commands)) return 2;
    std::string error;
    engine::WorldServices services;
    if (!app::AddProgramServices(options, services, error)) {
        std::fprintf(stderr, "dotjump: %s\n", error.c_str());
        return 2;
    }
    // The services are moved into the world, so anything to be added to them must be added before
    // this call.
    auto world = app::CreateAppWorld(options, std::move(services), error);
    if (!world) {
        std::fprintf(stderr, "dotjump: cannot load the scene: %s\n", error.c_str());
        return 2;
    }
    // Opened before the runner takes its first frame, so the script already finds the screen
    // requested.
    OpenNetScreen(*world, opening);
    app::HeadlessRunner runner(*world, dt, std::cout);
    // The runner is given the function that draws a picture; without it the script's screenshot
    // command would have nothing set here to call.
    runner.screenshot = platform::sdl::SaveScreenshot;
    runner.SetRealtime(realtime);
    bool ok = runner.Run(commands, error);
    // As when a window closes: the application hears it is quitting and the choices are kept.
    world->Quit();
    // Saved after Quit(), so that what components change on quitting is kept too, and also when
    // the script failed. The result is held back until the script's own outcome has been judged.
    bool saved = world->Prefs().Save();
    if (!ok) {
        std::fprintf(stderr, "%s\n", error.c_str());
        // An output that could not be written gives 1, a script that failed for another reason
        // gives 2.
        return runner.WriteFailed() ? 1 : 2;
    }
    return saved && app::OutputWritten("dotjump") ? 0 : 1;
}

// The first frames of the game, as a window of that size would show them, saved without a window.
int RunScreenshot(app::AppOptions options, const std::string& file, float dt, const NetOpening& opening) {
    constexpr int START_UP_FRAMES = 10;
    // Set here as well, because main also comes this way when --screenshot is given without
    // --headless.
    options.headless = true;
    // The limit on each side is not enough: 16384x16384 passes ParseScreen but has about 268
    // million pixels, while 7680x4320 is about 33 million.
    if (static_cast<long long>(options.screenWidth) * options.screenHeight > app::MAX_SCREENSHOT_PIXELS) {
        std::fprintf(stderr, "dotjump: a screenshot of %dx%d is larger than the 7680x4320 pixels allowed\n",
                     options.screenWidth, options.screenHeight);
        return 2;
    }
    std::string error;
    engine::WorldServices services;
    if (!app::AddProgramServices(options, services, error)) {
        std::fprintf(stderr, "dotjump: %s\n", error.c_str());
        return 2;
    }
    auto world = app::CreateAppWorld(options, std::move(services), error);
    if (!world) {
        std::fprintf(stderr, "dotjump: cannot load the scene: %s\n", error.c_str());
        return 2;
    }
    OpenNetScreen(*world, opening);
    // The frames advance by dt and not by the clock, so the picture shows the same moment of the
    // start-up on every machine.
    for (int i = 0; i < START_UP_FRAMES; ++i) world->Step(dt, dt);
    // The picture is taken while the world still runs. Quit() follows in either case, and ok is
    // looked at only afterwards.
    bool ok = platform::sdl::SaveScreenshot(*world, file, error);
    world->Quit();
    if (!ok) {
        std::fprintf(stderr, "dotjump: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// Frame times on the wall clock, for checking that the game stays smooth (for example while the
// computer thinks): after `seconds` it prints the count, the mean rate and the longest frame on
// stderr and quits.
class FrameStats : public engine::Component {
public:
    explicit FrameStats(double seconds) : mSeconds(seconds) {}
    // The first call only starts the clock, since a frame time needs two calls. So N calls span N
    // - 1 frames: 601 calls in 10 seconds are 60.0 fps.
    void Update() override {
        auto now = std::chrono::steady_clock::now();
        // mLast still holds the previous call here; it must not be moved on before the difference
        // is taken.
        if (mFrames == 0) mStart = now;
        else mLongest = std::max(mLongest, std::chrono::duration<double>(now - mLast).count());
        mLast = now;
        ++mFrames;
        double elapsed = std::chrono::duration<double>(now - mStart).count();
        // Updates may still arrive after the request to quit, and mDone keeps the line from being
        // printed twice.
        if (elapsed < mSeconds || mDone) return;
        mDone = true;
        std::fprintf(stderr, "frames %ld in %.1f s: %.1f fps, longest frame %.1f ms\n", mFrames - 1, elapsed,
                     (mFrames - 1) / elapsed, mLongest * 1000.0);
        // The quit service is optional; without one the figures are printed and the game runs on.
        if (auto quit = GetWorld().Services().quit) quit->Quit();
    }

private:
    double mSeconds;
    long mFrames = 0;
    bool mDone = false;
    double mLongest = 0;
    std::chrono::steady_clock::time_point mStart, mLast;
};

// With a script the window runs that script on a fixed screen; without one it is an ordinary game,
// sized by --screen only if that was given.
int RunWindow(const app::AppOptions& options, bool screenGiven, bool dpiGiven, const std::string& scriptFile,
              float dt, const NetOpening& opening, double frameStats = 0) {
    platform::sdl::DesktopOptions desktop;
    desktop.assetDir = engine::AssetDir();
    // A script runs on the screen a headless run would have, density included.
    if (dpiGiven || !scriptFile.empty()) desktop.dpi = options.dpi;
    // The two lambdas below hold references to these locals and to the parameters. That works
    // because RunDesktop is called, and returns, within this function.
    std::vector<app::ScriptCommand> commands;
    platform::sdl::ScriptDriver driver;
    bool writeFailed = false;
    if (!scriptFile.empty()) {
        // Read before the desktop is started, so a bad script does not open a window.
        if (!LoadScript(scriptFile, commands)) return 2;
        // The script's pixel positions are for its screen, which the window shows scaled.
        desktop.fixedScreenWidth = options.screenWidth;
        desktop.fixedScreenHeight = options.screenHeight;
        desktop.vsync = false;
        driver = [&](engine::World& world, std::string& error) {
            app::HeadlessRunner runner(world, dt, std::cout);
            runner.screenshot = platform::sdl::SaveScreenshot;
            bool ok = runner.Run(commands, error);
            // The driver can only return success or failure, so the reason travels out through
            // this variable and decides the exit code at the end.
            writeFailed = runner.WriteFailed();
            return ok;
        };
    } else if (screenGiven) {
        // Here --screen is the size of the window, not a fixed drawing size, and the world gets
        // the screen the desktop reports.
        desktop.windowWidth = options.screenWidth;
        desktop.windowHeight = options.screenHeight;
    }
    auto create = [&](engine::WorldServices services, engine::ScreenInfo screen, std::string& error) {
        // The options are copied because the real screen size and density are known only now and
        // replace those from the command line.
        app::AppOptions o = options;
        o.screenWidth = screen.width;
        o.screenHeight = screen.height;
        o.dpi = screen.dpi;
        if (!app::AddProgramServices(o, services, error)) return std::unique_ptr<engine::World>();
        // A scripted run is a test run: it never reaches the real network.
        if (!scriptFile.empty()) services.http = std::make_shared<engine::FakeHttpClient>();
        // The network replacement above has to come before this line, as the services are given
        // away here.
        auto world = app::CreateAppWorld(o, std::move(services), error);
        if (world) OpenNetScreen(*world, opening);
        if (world && frameStats > 0) {
            engine::World::Scope scope(*world);
            // Added only when --frame-stats was given; its smallest value is 0.1, so the rate is
            // not divided by zero.
            world->CreateObject("FrameStats").AddComponent<FrameStats>(frameStats);
        }
        return world;
    };
    int rc = platform::sdl::RunDesktop(desktop, create, driver);
    // The desktop reports any failed script as bad input; an output that could not be written is not.
    return rc == 2 && writeFailed ? 1 : rc;
}

}  // namespace

int main(int argc, char** argv) {
    // Subsystems add script commands here, and a script is checked in full before it runs.
    app::RegisterAll();
    CLI::App cli{"dotjump: a capture-by-jumping board game for two or four seats", "dotjump"};
    app::AppOptions options;
    // The seed stays a text until ParseSeed has checked it, so that main can quote it in its own
    // error message.
    std::string screen = "1080x1920", script, prefs, scene, screenshot, seed;
    float dt = 1.0f / 60.0f;
    cli.add_flag("--headless", options.headless, "Run without a window or audio device (needs --script or --screenshot)");
    cli.add_option("--screen", screen, "Screen size in pixels, WxH")->capture_default_str();
    cli.add_option("--dpi", options.dpi, "Display density in dots per inch")->check(app::FiniteNumber())->check(CLI::Range(1.0f, 2000.0f))->capture_default_str();
    bool realtime = false;
    cli.add_flag("--realtime", realtime, "Headless: pace frames to the wall clock (the network commands of a script imply it)");
    cli.add_option("--dt", dt, "Fixed time step of a headless run, seconds")->check(app::FiniteNumber())->check(CLI::Range(0.0001f, 1.0f));
    cli.add_option("--seed", seed, "Seed of the world's random numbers, 0 to 18446744073709551615");
    cli.add_option("--prefs", prefs, "Preference file to use and keep");
    std::string saveFile;
    cli.add_option("--save", saveFile, "Where to keep the game in progress (headless runs keep none without it)");
    cli.add_option("--script", script, "Automation script to run (headless, or in the window)");
    cli.add_option("--scene", scene, "Scene file to load instead of the game's own");
    cli.add_option("--screenshot", screenshot, "Save the start-up frame at --screen size as a PNG and exit");
    int variant = 0;
    std::string aiSeats;
    cli.add_option("--variant", variant, "Open straight into a game of this variant (1-5, 11-13)");
    cli.add_option("--ai", aiSeats, "With --variant: the computer seats, e.g. 2 or 2,3,4");
    cli.set_version_flag("--version", std::string(engine::BUILD_VERSION), "Print the version and exit");
    std::string adsMode;
    cli.add_option("--ads", adsMode, "Advertising: house (our own ads), fake (scripted by the script's ads command) or off")
        ->check(CLI::IsMember({app::ADS_HOUSE, app::ADS_FAKE, app::ADS_OFF}));
    double frameStats = 0;
    cli.add_option("--frame-stats", frameStats, "Window: after this many seconds print the frame rate and the longest frame, and quit")
        ->check(app::FiniteNumber())
        ->check(CLI::Range(0.1, 3600.0));
    std::string level;
    cli.add_option("--level", level, "With --ai: the computer level (classic, easy, medium, hard), or per seat, e.g. 2:hard,4:easy");
    bool lanHost = false, onlineCreate = false;
    std::string lanJoin, onlineJoin;
    cli.add_flag("--lan-host", lanHost, "Open straight into hosting a game on this network");
    cli.add_option("--lan-join", lanJoin, "Open straight into joining the game at ADDRESS[:PORT] on this network")
        ->type_name("ADDRESS");
    cli.add_flag("--online-create", onlineCreate, "Open straight into creating an online match");
    cli.add_option("--online-join", onlineJoin, "Open straight into joining the online match of this CODE")->type_name("CODE");
    cli.add_option("--setting", options.settingOverrides, "Override one deployment setting for this run, KEY=VALUE (repeatable)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // exit() prints the help, the version or the error and returns 0 for the first two. Every
        // other code of the parser becomes 2, the program's code for bad input.
        int rc = cli.exit(e);
        return rc == 0 ? 0 : 2;
    }
    if (!ParseScreen(screen, options.screenWidth, options.screenHeight)) {
        std::fprintf(stderr, "dotjump: --screen must be WxH with sizes from 1 to 16384, got \"%s\"\n", screen.c_str());
        return 2;
    }
    // Whether a seed was given is kept apart from its value, since 0 is a valid seed.
    options.seeded = cli.count("--seed") > 0;
    if (options.seeded && !app::ParseSeed(seed, options.seed)) {
        std::fprintf(stderr, "dotjump: --seed must be a whole number from 0 to 18446744073709551615, got \"%s\"\n",
                     seed.c_str());
        return 2;
    }
    if (!screenshot.empty() && !script.empty()) {
        std::fprintf(stderr, "dotjump: --screenshot saves the start-up frame; with --script use its screenshot command\n");
        return 2;
    }
    NetOpening opening;
    // Counts how many of the four network options were given, so that a join option with an empty
    // text is still noticed and refused below.
    int openings = (lanHost ? 1 : 0) + (onlineCreate ? 1 : 0) + static_cast<int>(cli.count("--lan-join")) +
                   static_cast<int>(cli.count("--online-join"));
    if (openings > 1) {
        std::fprintf(stderr, "dotjump: --lan-host, --lan-join, --online-create and --online-join open one screen; give one of them\n");
        return 2;
    }
    if (openings == 1 && (cli.count("--variant") > 0 || !aiSeats.empty())) {
        std::fprintf(stderr, "dotjump: --variant opens a game on this device; it does not go with network play\n");
        return 2;
    }
    if ((cli.count("--lan-join") > 0 && lanJoin.empty()) || (cli.count("--online-join") > 0 && onlineJoin.empty())) {
        std::fprintf(stderr, "dotjump: --lan-join needs the host's ADDRESS:PORT and --online-join the match's CODE\n");
        return 2;
    }
    // At most one of these four lines applies, because more than one opening has been refused
    // above.
    if (lanHost) opening.kind = NetOpening::Kind::LanHost;
    if (onlineCreate) opening.kind = NetOpening::Kind::OnlineCreate;
    if (cli.count("--lan-join") > 0) opening = {NetOpening::Kind::LanJoin, lanJoin};
    if (cli.count("--online-join") > 0) opening = {NetOpening::Kind::OnlineJoin, onlineJoin};
    // The same as --setting ads=MODE, applied after the other overrides.
    if (!adsMode.empty()) options.settingOverrides.push_back("ads=" + adsMode);
    if (!level.empty() && aiSeats.empty()) {
        std::fprintf(stderr, "dotjump: --level needs --ai\n");
        return 2;
    }
    if (cli.count("--variant") > 0 || !aiSeats.empty()) {
        app::GameSetup setup;
        setup.variant = variant;
        std::string error;
        // The options are rewritten as setup words, for example "ai=2,3" and "level=hard", so the
        // same parser and the same rules serve here as for any other setup.
        std::vector<std::string> words;
        if (!aiSeats.empty()) words.push_back("ai=" + aiSeats);
        if (!level.empty()) words.push_back("level=" + level);
        // Set before the parser is reached, so this message is the one printed. The test below
        // stops at the first failure, and ValidateSetup sees only a setup that was parsed in full.
        if (cli.count("--variant") == 0) error = "--ai needs --variant";
        if (!error.empty() || !app::ParseSetupOptions(words, setup, error) || !app::ValidateSetup(setup, error)) {
            std::fprintf(stderr, "dotjump: %s\n", error.c_str());
            return 2;
        }
        options.quickGame = setup;
    }
    // Each override is tried on a throwaway settings object, so a bad KEY=VALUE, the one added for
    // --ads included, ends the program before a world is made. The real settings are not touched
    // here.
    for (const std::string& o : options.settingOverrides) {
        engine::DeploymentSettings check;
        std::string error;
        if (!check.Override(o, error)) {
            std::fprintf(stderr, "dotjump: %s\n", error.c_str());
            return 2;
        }
    }
    options.userSettings = !options.headless;
    options.prefsFile = prefs;
    options.saveFile = saveFile;
    options.sceneFile = scene;
    // A headless run needs something to do. The screenshot is looked at first; a script together
    // with it has already been refused.
    if (options.headless) {
        if (!screenshot.empty()) return RunScreenshot(options, screenshot, dt, opening);
        if (script.empty()) {
            std::fprintf(stderr, "dotjump: --headless needs --script FILE (or --screenshot FILE)\n");
            return 2;
        }
        return RunHeadless(options, script, dt, realtime, opening);
    }
    if (!screenshot.empty()) return RunScreenshot(options, screenshot, dt, opening);
    // The counts tell an option that was given from its default: without --screen the default
    // 1080x1920 does not set the window's size.
    return RunWindow(options, cli.count("--screen") > 0, cli.count("--dpi") > 0, script, dt, opening, frameStats);
}
