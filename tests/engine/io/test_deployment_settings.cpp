/*
 * Checks how settings text is read into keys and values. Later texts and overrides replace earlier
 * values key by key, while a text with a bad line changes nothing. Such a load returns false, and
 * its message holds the source name, the line number and the reason.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "engine/io/DeploymentSettings.h"

using engine::DeploymentSettings;

TEST(DeploymentSettings, ReadsPairsCommentsAndBlankLinesAndLaterFilesOverrideKeyByKey) {
    DeploymentSettings s;
    std::string error;
    // The byte order mark, the blanks around key and value and the \r of the line end are dropped.
    // Only the first '=' splits a line, so the one in "x?y=1" stays in the value.
    ASSERT_TRUE(s.LoadText("\xEF\xBB\xBF# comment\nstore_url = https://a.example/x?y=1\n\n  probe_url=http://b.example \r\n",
                           "built-in", error))
        << error;
    EXPECT_EQ(s.Get("store_url"), "https://a.example/x?y=1");
    EXPECT_EQ(s.Get("probe_url"), "http://b.example");
    ASSERT_TRUE(s.LoadText("probe_url = http://c.example\n", "user", error));
    EXPECT_EQ(s.Get("probe_url"), "http://c.example");
    EXPECT_EQ(s.Get("store_url"), "https://a.example/x?y=1");
    EXPECT_EQ(s.Get("missing", "fallback"), "fallback");
    ASSERT_TRUE(s.Override("store_url=https://d.example/=x", error));
    EXPECT_EQ(s.Get("store_url"), "https://d.example/=x");
}

TEST(DeploymentSettings, AMalformedFileAppliesNothingAndNamesTheLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"a = 1\nno equals sign\n", "user.conf:2: expected \"key = value\""},
        {"a = 1\nBad-Key = 2\n", "user.conf:2: bad key \"Bad-Key\" (lower-case letters, digits and _ only)"},
        {"= 2\n", "user.conf:1: bad key \"\" (lower-case letters, digits and _ only)"},
        {"a = x\x01y\n", "user.conf:1: control character in the value of a"},
    };
    for (const Case& c : cases) {
        DeploymentSettings s;
        s.Set("a", "built-in");
        std::string error;
        EXPECT_FALSE(s.LoadText(c.text, "user.conf", error)) << c.text;
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(s.Get("a"), "built-in") << "nothing of a faulty file is applied";
    }
}

TEST(DeploymentSettings, FilesThatAreMissingFoldersOrFine) {
    auto dir = std::filesystem::temp_directory_path() / ("dj-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    DeploymentSettings s;
    std::string error;
    // The second argument says whether the file has to exist; a folder is refused even when it is
    // false.
    EXPECT_TRUE(s.LoadFile(dir / "absent.conf", false, error));
    EXPECT_FALSE(s.LoadFile(dir / "absent.conf", true, error));
    EXPECT_FALSE(s.LoadFile(dir, false, error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos);
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // it is loaded.
    std::ofstream(dir / "ok.conf") << "feedback_url = https://f.example/app/feedback\n";
    EXPECT_TRUE(s.LoadFile(dir / "ok.conf", true, error)) << error;
    EXPECT_EQ(s.Get("feedback_url"), "https://f.example/app/feedback");
    std::filesystem::remove_all(dir);
}

TEST(DeploymentSettings, TheShippedFileLoadsAndNamesEveryAddress) {
    DeploymentSettings s;
    std::string error;
    ASSERT_TRUE(s.LoadFile(std::filesystem::path(DOTJUMP_ASSET_DIR) / "settings.conf", true, error)) << error;
    for (const char* key : {"store_url", "developer_url", "feedback_url", "probe_url", "ad_banner_unit", "ad_interstitial_unit"})
        EXPECT_FALSE(s.Get(key).empty()) << key;
}
