/*
 * Checks that the version built into the engine is a decimal number and that both programs print
 * exactly that and a newline when asked.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

#include "engine/core/BuildInfo.h"
#include "engine/services/Services.h"

namespace {
std::string Output(const std::string& command) {
    std::string out;
    // When popen fails the result stays empty, so the comparison in the test fails instead of
    // crashing.
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}
}  // namespace

// Devices of a match compare versions as decimal numbers, so the build's version is one.
TEST(Version, OneDecimalNumberFromTheBuildEverywhere) {
    std::string v = engine::BUILD_VERSION;
    EXPECT_TRUE(std::regex_match(v, std::regex("[0-9]+\\.[0-9]+"))) << v;
    EXPECT_EQ(engine::ApplicationInfo{}.version, v);
    EXPECT_EQ(Output(std::string(DOTJUMP_BIN_DIR) + "/dotjump --version"), v + "\n");
    EXPECT_EQ(Output(std::string(DOTJUMP_BIN_DIR) + "/dotjump-cli --version"), v + "\n");
}
