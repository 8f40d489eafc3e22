// The saved game: written and read back, and every kind of bad save refused and moved aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/SavedGame.h"

namespace {

namespace fs = std::filesystem;

// A short real game of variant 1: the first legal action, eight times.
game::SavedGame PlayedGame(int actions) {
    game::SavedGame s;
    s.variant = 1;
    // Seat 1 is a person and seat 2 a level 3 computer. The bad-save cases search the JSON for
    // these very values, such as the level 3 and Ada's colour 16, so a change here must be made
    // there too.
    s.seats = {{true, false, 0, "Ada", 16}, {true, true, 3, "Computer 2", 22}};
    rules::Game g = rules::Game::Start(1, rules::SeatBit(1) | rules::SeatBit(2), s.options);
    rules::ActionList legal;
    // Stops early when the game ends, so the history may hold fewer than the asked number of
    // actions.
    for (int i = 0; i < actions && !g.IsOver(); ++i) {
        g.GetActions(legal);
        // The entry at the end of the list is both recorded and applied. Taking a fixed place in
        // the list keeps chance out of the game, and the history stays an exact record of what the
        // rules accepted.
        s.history.push_back(legal[legal.Size() - 1]);
        g.Apply(legal[legal.Size() - 1]);
    }
    // Read after the last action, because a save whose turn does not follow from its history is
    // refused.
    s.turn = g.CurrentSeat();
    return s;
}

struct SaveDir : ::testing::Test {
    fs::path dir;
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() / ("dotjump_save_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier process with the same id may have left after stopping before
        // TearDown.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    int AsideCount() {
        int n = 0;
        // A search that may only match at position 0 is a starts-with test; its result adds 1 or
        // 0.
        for (const auto& e : fs::directory_iterator(dir)) n += e.path().filename().string().rfind("game.json.bad-", 0) == 0;
        return n;
    }
};

TEST_F(SaveDir, AGameWrittenIsReadBackAtTheSameTurnAndPosition) {
    game::SavedGame s = PlayedGame(8);
    std::string error;
    // The folder "sub" does not exist yet, so the write has to create it.
    fs::path file = dir / "sub" / "game.json";
    ASSERT_TRUE(game::WriteSavedGameFile(file, s, error)) << error;
    game::SavedGame back;
    rules::Game replayed;
    ASSERT_EQ(game::LoadSavedGameFile(file, back, replayed), game::SaveLoad::Ok);
    EXPECT_EQ(back.history, s.history);
    EXPECT_EQ(back.turn, s.turn);
    EXPECT_EQ(back.seats[0].name, "Ada");
    EXPECT_EQ(back.seats[1].level, 3);
    // Plays the same history straight through the rules, giving a position that owes nothing to
    // the file to compare the replayed one with.
    rules::Game direct = rules::Game::Start(1, rules::SeatBit(1) | rules::SeatBit(2), s.options);
    for (const rules::Action& a : s.history) direct.Apply(a);
    EXPECT_EQ(replayed, direct);
    // A missing file is its own answer, not a bad save, and leaves nothing moved aside.
    EXPECT_EQ(game::LoadSavedGameFile(dir / "none.json", back, replayed), game::SaveLoad::None);
    EXPECT_EQ(AsideCount(), 0);
}

TEST_F(SaveDir, EveryBadSaveIsMovedAsideWithOneLineAndNothingElseIsTouched) {
    std::string good = game::SavedGameToJson(PlayedGame(8));
    // Changes the first match only, and fails the test when the text is not found. Otherwise a
    // change in how the JSON is written would leave a good save posing as a bad one.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        size_t at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? t : t.replace(at, from.size(), to);
    };
    game::SavedGame s = PlayedGame(8);
    std::string illegal = game::SavedGameToJson([&] {
        game::SavedGame b = s;
        b.history[3] = {1, 0};  // onto a taken point
        return b;
    }());
    std::string badTurn = game::SavedGameToJson([&] {
        game::SavedGame b = s;
        // Swaps the two seats: 1 becomes 2 and 2 becomes 1, so the history stays legal and only
        // the turn is wrong.
        b.turn = 3 - b.turn;
        return b;
    }());
    // Each case breaks one thing, so that a refusal points to its check. The two long texts sit on
    // either side of the size limit: one byte over is refused for its size, while one byte under
    // gets past that and tests the nesting. The number 99999999999 does not fit in 32 bits.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"not JSON", "this is not a saved game"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"a JSON list", "[1,2,3]"},
        {"another version", replaced("\"version\":1", "\"version\":2")},
        {"no version", replaced("\"version\":1,", "")},
        {"unknown variant", replaced("\"variant\":1", "\"variant\":7")},
        {"level out of range", replaced("\"level\":3", "\"level\":9")},
        {"a seat missing", replaced("{\"playing\":true,\"ai\":false,\"level\":0,\"name\":\"Ada\",\"color\":16},", "")},
        {"an action out of range", replaced("\"history\":[", "\"history\":[[1,99999999999],")},
        {"an action of three numbers", replaced("\"history\":[", "\"history\":[[1,2,3],")},
        {"an illegal history", illegal},
        {"a turn that does not follow", badTurn},
        {"too large", std::string(game::SavedGame::MAX_BYTES + 1, ' ')},
        {"nested deeply", std::string(game::SavedGame::MAX_BYTES - 1, '[')},
    };
    for (const auto& [what, text] : cases) {
        // Every case uses the same file name. The inner block closes the stream at its end, so the
        // whole text is written before the load reads it.
        fs::path file = dir / "game.json";
        { std::ofstream(file, std::ios::binary) << text; }
        std::ofstream(dir / "other.txt") << "kept";
        game::SavedGame out;
        rules::Game replayed;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(game::LoadSavedGameFile(file, out, replayed), game::SaveLoad::MovedAside) << what;
        std::string err = ::testing::internal::GetCapturedStderr();
        // One newline means exactly one line of report, whatever the bad text held.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << what << ": " << err;
        EXPECT_NE(err.find("cannot be continued"), std::string::npos) << what;
        EXPECT_FALSE(fs::exists(file)) << what;
        EXPECT_TRUE(fs::exists(dir / "other.txt")) << what;
        // Moved files carry the time in seconds; clear them so the next case gets its own name.
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("game.json.bad-", 0) == 0) fs::remove(e.path());
    }
}

}  // namespace
