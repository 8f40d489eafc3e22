// Parsing script text: what is refused with its line, what is repaired, and the size cap.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "app/AppWorld.h"
#include "app/Dump.h"
#include "app/HeadlessRunner.h"
#include "engine/ui/Text.h"

// Rows pair a text with the exact message it must give, an empty message standing for a text that
// parses. Columns count from 1: the DEL byte in the sixth row follows the eight characters of
// "frames 1", so it is at column 9.
TEST(ScriptParse, BadTextIsRefusedWithItsLineOrRepaired) {
    const struct {
        std::string text;
        std::string error;  // empty: parses
    } cases[] = {
        {"\xEF\xBB\xBF" "frames 1\r\n", ""},
        {"frames 1\n\xEF\xBB\xBF" "frames 1\n", "script:2: unknown command \"\xEF\xBB\xBF" "frames\""},  // only at the start
        {"frames 1\n\n# a comment\n\tframes 2\n", ""},
        {"type caf\xC3\n", ""},
        {std::string(100, 'x') + "\n", "script:1: unknown command \"" + std::string(60, 'x') + "…\""},
        {"frames 1\x7f\n", "script:1: the line holds a control character (0x7F) at column 9"},
        {"# \x01 even in a comment\n", "script:1: the line holds a control character (0x01) at column 3"},
    };
    for (const auto& c : cases) {
        std::vector<app::ScriptCommand> commands;
        std::string error;
        EXPECT_EQ(app::ParseScriptText(c.text, commands, error), c.error.empty()) << c.text;
        EXPECT_EQ(error, c.error);
    }
    std::vector<app::ScriptCommand> commands;
    std::string error;
    // The byte 0xC3 opens a two-byte UTF-8 sequence that the newline cuts short, so it is kept as
    // U+FFFD, the bytes EF BF BD.
    ASSERT_TRUE(app::ParseScriptText("type caf\xC3\n", commands, error));
    EXPECT_EQ(commands[0].rest, "caf\xEF\xBF\xBD");

    std::istringstream huge(std::string(app::MAX_SCRIPT_BYTES + 1, '\n'));
    EXPECT_FALSE(app::ParseScript(huge, commands, error));
    EXPECT_EQ(error, "script:0: the script is larger than 4194304 bytes");
    std::istringstream fits(std::string(app::MAX_SCRIPT_BYTES, '\n'));
    EXPECT_TRUE(app::ParseScript(fits, commands, error)) << error;
}

// A text set by code, past every place where texts are repaired, still cannot end a dump.
TEST(DumpGuard, ABrokenTextIsWrittenAsAReplacementCharacter) {
    app::AppOptions options;
    options.headless = true;
    std::string error;
    auto world = app::CreateAppWorld(options, {}, error);
    ASSERT_TRUE(world) << error;
    world->Step(1.0f / 60, 1.0f / 60);
    // Searches depth first and gives up a branch at an inactive object, so the text it returns
    // belongs to an object active in the hierarchy. The lambda calls itself, hence the named
    // std::function captured by reference.
    std::function<engine::Text*(engine::GameObject&)> findShown = [&](engine::GameObject& o) -> engine::Text* {
        if (!o.ActiveInHierarchy()) return nullptr;
        if (auto* t = o.GetComponent<engine::Text>()) return t;
        for (const auto& c : o.Children())
            if (auto* t = findShown(*c)) return t;
        return nullptr;
    };
    engine::GameObject* canvas = app::FindCanvasObject(*world);
    ASSERT_NE(canvas, nullptr);
    engine::Text* text = findShown(*canvas);
    ASSERT_NE(text, nullptr);
    // The byte 0xFF occurs nowhere in valid UTF-8, so the dump has to replace it to stay valid
    // itself.
    text->text = "bad \xff byte";
    std::string line;
    EXPECT_NO_THROW(line = app::DumpWorldLine(*world));
    EXPECT_NE(line.find("bad \xEF\xBF\xBD byte"), std::string::npos);
}
