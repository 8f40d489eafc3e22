/*
 * Covers the mp script commands from the script line to the world dump: unescaping, the check of
 * the command forms, and a full headless run. RegisterAll has to come before ParseScript.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/AppWorld.h"
#include "app/Dump.h"
#include "app/HeadlessRunner.h"
#include "app/MpCommands.h"

// Known escapes are replaced. An unknown one such as \x and a lone backslash at the end stay as
// they are.
TEST(MpCommands, EscapesInReceivedText) {
    struct Row {
        const char* in;
        const char* out;
    };
    for (Row r : {Row{"a\\nb", "a\nb"}, {"\\r\\n", "\r\n"}, {"\\t", "\t"}, {"\\\\n", "\\n"}, {"end\\", "end\\"}, {"\\x", "\\x"}})
        EXPECT_EQ(app::UnescapeScriptText(r.in), r.out) << r.in;
}

TEST(MpCommands, FormsAreCheckedWhenTheScriptIsRead) {
    app::RegisterAll();
    const char* bad[] = {"mp", "mp fly", "mp setup Carrier Server", "mp setup Wifi Boss", "mp seat two", "mp start now", "mp receive a"};
    // Missing, unknown and mistyped arguments all fail while parsing, before any command runs.
    for (const char* line : bad) {
        std::vector<app::ScriptCommand> commands;
        std::string error;
        std::istringstream in(line);
        EXPECT_FALSE(app::ParseScript(in, commands, error)) << line;
    }
}

// A name with a line break arrives through `mp receive`; the dump shows it, the report and the sent list.
TEST(MpCommands, ReceiveDeliversTheUnescapedTextAndTheDumpShowsIt) {
    // The doubled backslash puts the two characters \n into the script, so the command stays on
    // one line and the break appears only when the text is delivered.
    std::istringstream script(
        "mp setup Online Client\n"
        "mp me me My Name\n"
        "mp connect p Pat\n"
        "mp receive p <m><_i>1</_i><_t>10</_t><pi>p</pi><pn>two\\nlines</pn></m>\n"
        "mp receive p not xml\n"
        "frames 3\n");
    std::vector<app::ScriptCommand> commands;
    std::string error;
    app::RegisterAll();
    ASSERT_TRUE(app::ParseScript(script, commands, error)) << error;
    app::AppOptions options;
    options.headless = true;
    auto world = app::CreateAppWorld(options, {}, error);
    ASSERT_TRUE(world) << error;
    std::ostringstream out;
    app::HeadlessRunner runner(*world, 0.1f, out);
    ASSERT_TRUE(runner.Run(commands, error)) << error;
    auto dump = app::DumpWorld(*world);
    const auto& mp = dump["multiplayer"];
    EXPECT_EQ(mp["me"]["name"], "My Name");
    EXPECT_EQ(mp["participants"][0]["name"], "two\nlines");
    EXPECT_EQ(mp["sent"][0]["to"], nlohmann::ordered_json::array({"p"}));
    EXPECT_EQ(mp["sent"][0]["text"], "<m><_t>0</_t><_i>1</_i><_mt>p</_mt></m>");
    // The only report comes from the line that is not XML; its exact wording after the prefix is
    // left open.
    ASSERT_EQ(dump["errors"].size(), 1u);
    EXPECT_EQ(dump["errors"][0]["script"], "MultiplayerCommunication");
    EXPECT_EQ(dump["errors"][0]["toast"], true);
    EXPECT_EQ(std::string(dump["errors"][0]["text"]).rfind("load-xml-exception-", 0), 0u);
    // Dumping takes the reports and the sent texts with it, so a second dump shows only what came
    // later.
    auto again = app::DumpWorld(*world);
    EXPECT_TRUE(again["errors"].empty());
    EXPECT_TRUE(again["multiplayer"]["sent"].empty());
}
