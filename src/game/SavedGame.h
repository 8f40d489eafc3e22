#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "rules/Game.h"

namespace game {

// A game in progress as it is kept on disk: who plays, the rules, and every action from the start.
// The position is never stored: it is rebuilt by replaying the actions through the rules core, so a
// save cannot describe a position the game could not reach.
struct SavedSeat {
    bool playing = false;
    bool ai = false;
    int level = 0;  // rules::AiLevel
    std::string name;
    int colorIndex = 0;
};
struct SavedGame {
    static constexpr int FORMAT_VERSION = 1;
    static constexpr size_t MAX_BYTES = 1 << 20;
    static constexpr size_t MAX_ACTIONS = 20000;
    static constexpr size_t MAX_NAME_BYTES = 256;

    int variant = 1;
    rules::RuleOptions options;
    std::vector<SavedSeat> seats;  // seat 1 first
    std::vector<rules::Action> history;
    int turn = 0;  // the seat to move after the history
};

std::string SavedGameToJson(const SavedGame& save);
// Parses and checks a save: every field in range, every action legal when replayed, the turn as
// the replay leaves it, the game not over. On success `replayed` holds the state after the history.
bool ParseSavedGame(std::string_view text, SavedGame& out, rules::Game& replayed, std::string& why);

// $XDG_STATE_HOME/dotjump/game.json, or ~/.local/state/dotjump/game.json.
std::filesystem::path DefaultSavePath();
enum class SaveLoad { Ok, None, MovedAside };
// Reads and checks the save at `path`. A bad one is renamed to "<path>.bad-<seconds>" with one line
// on stderr saying why, and reported as MovedAside.
SaveLoad LoadSavedGameFile(const std::filesystem::path& path, SavedGame& out, rules::Game& replayed);
bool WriteSavedGameFile(const std::filesystem::path& path, const SavedGame& save, std::string& error);

}  // namespace game
