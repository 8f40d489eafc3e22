// `until PATH=VALUE [SECONDS]`: what it takes, what it waits for, and how it says it gave up.
#include <gtest/gtest.h>

#include <sstream>

#include "app/AppWorld.h"
#include "app/HeadlessRunner.h"

namespace {

struct Until : ::testing::Test {
    std::unique_ptr<engine::World> world;
    void SetUp() override {
        app::AppOptions options;
        options.headless = true;
        std::string error;
        world = app::CreateAppWorld(options, {}, error);  // registers the verbs
        ASSERT_TRUE(world) << error;
    }
    // Parses and runs `script`; the error text, empty when it ran through.
    std::string Run(const std::string& script) {
        std::vector<app::ScriptCommand> commands;
        std::string error;
        std::istringstream in(script);
        if (!app::ParseScript(in, commands, error)) return "parse: " + error;
        std::ostringstream out;
        app::HeadlessRunner runner(*world, 0.1f, out);
        return runner.Run(commands, error) ? "" : error;
    }
};

TEST_F(Until, ArgumentsAreCheckedWhenTheScriptIsRead) {
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"until frame", "parse: script:1: until takes PATH=VALUE [SECONDS], e.g. until game.gameState=Ended 60"},
        {"until =3", "parse: script:1: until takes PATH=VALUE [SECONDS], e.g. until game.gameState=Ended 60"},
        {"until a b=3", "parse: script:1: until takes PATH=VALUE [SECONDS], e.g. until game.gameState=Ended 60"},
        {"until a=b c", "parse: script:1: until: SECONDS must be a number above 0 and at most 3600"},
        {"until a=b 0", "parse: script:1: until: SECONDS must be a number above 0 and at most 3600"},
        {"until a=b 3601", "parse: script:1: until: SECONDS must be a number above 0 and at most 3600"},
        {"until a=\"b c 3", "parse: script:1: until: the quoted VALUE has no closing \""},
        {"until a=\"b\"c", "parse: script:1: until takes PATH=VALUE [SECONDS], e.g. until game.gameState=Ended 60"},
    };
    for (const auto& c : cases) EXPECT_EQ(Run(std::string(c.line) + "\n"), c.error) << c.line;
}

TEST_F(Until, WaitsForTheValueOrGivesUpWithTheLastOne) {
    EXPECT_EQ(Run("until frame=5 2\n"), "");
    // Blanks in a quoted value; the wait is game time, and the failure names the value it saw.
    EXPECT_EQ(Run("until toast.text=\"Bob has left\" 0.5\n"),
              "script:1: until toast.text=Bob has left: not reached in 0.5 seconds; last value: null");
    EXPECT_EQ(Run("until no.such.path=1 0.2\n"), "script:1: until no.such.path=1: not reached in 0.2 seconds; last value: (missing)");
    EXPECT_EQ(Run("until screen.length=2\n"), "");
}

}  // namespace
