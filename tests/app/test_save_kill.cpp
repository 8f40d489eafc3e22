// A running game killed with SIGKILL at random moments always leaves a save that loads, replays
// legally and belongs to the game being played. Bounded: 30 kills, each within 1.5 s of the first
// save (small frames make the game last).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "game/SavedGame.h"

namespace {

namespace fs = std::filesystem;

TEST(SaveKill, EveryKillLeavesALoadableSaveOfTheSameGame) {
    fs::path dir = fs::temp_directory_path() / ("dotjump_kill_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::path script = dir / "long.script", save = dir / "game.json";
    {
        std::ofstream s(script);
        s << "newgame 1 ai=1,2\n";
        for (int i = 0; i < 60; ++i) s << "wait 30\n";
    }
    std::string bin = std::string(DOTJUMP_BIN_DIR) + "/dotjump";
    std::mt19937 rng(19);
    std::vector<std::vector<rules::Action>> histories;
    int loaded = 0;
    for (int kill = 0; kill < 30; ++kill) {
        fs::remove(save);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl(bin.c_str(), bin.c_str(), "--headless", "--seed", "5", "--screen", "540x960", "--dt", "0.0005", "--save",
                    save.c_str(), "--script", script.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Once the game runs (its first save is there, at most 20 s), a random moment within 1.5 s.
        for (int waited = 0; waited < 2000 && !fs::exists(save); ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 1500)(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the game ended by itself before kill " << kill;
        game::SavedGame out;
        rules::Game replayed;
        game::SaveLoad r = game::LoadSavedGameFile(save, out, replayed);
        ASSERT_NE(r, game::SaveLoad::MovedAside) << "kill " << kill << " left a bad save";
        if (r == game::SaveLoad::Ok) {
            ++loaded;
            histories.push_back(out.history);
        }
    }
    EXPECT_EQ(loaded, 30) << "every kill comes after the first save";
    // The same seeded game every time: each save is a beginning of the longest one.
    auto longest = std::max_element(histories.begin(), histories.end(),
                                    [](const auto& a, const auto& b) { return a.size() < b.size(); });
    for (const auto& h : histories)
        EXPECT_TRUE(std::equal(h.begin(), h.end(), longest->begin())) << h.size() << " actions";
    fs::remove_all(dir);
}

}  // namespace
