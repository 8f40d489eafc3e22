#pragma once

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "rules/Search.h"

namespace app {

// A game set up the way the seat setup's play button leaves it: board, seats, names, colours and
// rule options. Used by `dotjump --variant`, the `newgame` script command and self-play.
struct GameSetup {
    int variant = 1;
    std::vector<int> seats;  // the seats that play; empty for every seat of the variant
    std::vector<int> aiSeats;
    std::vector<std::string> names;  // seat 1 first; missing names get defaults
    int alternation = 1;
    bool multipleCapture = true;
    bool forfeiture = false;
    // The computer level of seats 1 to 4 (Classic where not given).
    std::vector<rules::AiLevel> levels = std::vector<rules::AiLevel>(rules::MAX_SEATS, rules::AiLevel::Classic);
};

// Checks the setup against the variant; false with `error` set when it makes no sense.
bool ValidateSetup(const GameSetup& setup, std::string& error);
// Parses "ai=2,4 names=Ann,Bob alternation=0 multiple=off forfeiture=on level=hard" style options;
// "level=hard" gives every seat that level, "level=2:hard,4:easy" names seats.
bool ParseSetupOptions(const std::vector<std::string>& words, GameSetup& setup, std::string& error);
// Sets up and starts the game; false with `error` when the scene lacks the game's components.
bool StartSetupGame(engine::World& world, const GameSetup& setup, std::string& error);
// Starts the game in the world's first frame, once every component has started (so that the
// menu's own start-up does not undo it); a failure is reported on stderr.
void ScheduleSetupGame(engine::World& world, const GameSetup& setup);

}  // namespace app
