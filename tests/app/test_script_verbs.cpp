/*
 * Registers a script command and follows it from the text to the run. The parser applies its
 * argument bounds and its check, and the runner then calls its run function in script order until
 * one returns false. Registration has to come before parsing, because a name the parser does not
 * know is an error.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/AppWorld.h"
#include "app/HeadlessRunner.h"

// A subsystem's own script command: checked when the script is parsed, run in order with the rest.
TEST(ScriptVerbs, ARegisteredVerbIsCheckedAtParseTimeAndRunInOrder) {
    // Static, so the run lambda can use it without a capture for as long as the verb stays
    // registered.
    static std::vector<std::string> ran;
    app::ScriptVerb echo;
    echo.minArgs = 1;
    echo.maxArgs = -1;
    echo.check = [](const app::ScriptCommand& c) { return c.args[0] == "bad" ? std::string("echo refuses bad") : std::string(); };
    echo.run = [](app::HeadlessRunner&, engine::World&, const app::ScriptCommand& c, std::string& reason) {
        if (c.rest == "fail now") {
            reason = "echo failed";
            return false;
        }
        ran.push_back(c.rest);
        return true;
    };
    app::RegisterScriptVerb("testecho", echo);
    app::RegisterScriptVerb("frames", {});  // a built-in stays what it is

    std::vector<app::ScriptCommand> commands;
    std::string error;
    std::istringstream bad("frames 1\ntestecho bad\n");
    EXPECT_FALSE(app::ParseScript(bad, commands, error));
    EXPECT_EQ(error, "script:2: echo refuses bad");
    std::istringstream missing("testecho\n");
    EXPECT_FALSE(app::ParseScript(missing, commands, error));

    std::istringstream good("testecho one # kept: free text\nframes 2\ntestecho fail now\ntestecho never\n");
    ASSERT_TRUE(app::ParseScript(good, commands, error)) << error;
    app::AppOptions options;
    options.headless = true;
    auto world = app::CreateAppWorld(options, {}, error);
    ASSERT_TRUE(world) << error;
    std::ostringstream out;
    app::HeadlessRunner runner(*world, 1.0f / 60, out);
    EXPECT_FALSE(runner.Run(commands, error));
    EXPECT_EQ(error, "script:3: echo failed");
    EXPECT_EQ(ran, std::vector<std::string>{"one # kept: free text"});
}
