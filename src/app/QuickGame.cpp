/*
 * Turns option words into a GameSetup and starts a game from it. ParseSetupOptions checks only the
 * form of the values; whether they fit the variant is left to ValidateSetup, which StartSetupGame
 * calls before it touches the scene. StartSetupGame then sets the board, the seats and the rules
 * on the shared GameController and Board, and starts play last. ScheduleSetupGame defers that call
 * to a component's Start and so returns before the outcome is known.
 */
#include "app/QuickGame.h"

#include <charconv>
#include <cstdio>
#include <sstream>

#include "game/AIController.h"
#include "game/Board.h"
#include "game/GameController.h"
#include "game/Palette.h"
#include "game/Player.h"
#include "rules/BoardTables.h"

namespace app {

namespace {
// "2,4" gives {2, 4}. An empty item, as in "2,,4" or an empty text, is refused, since from_chars
// finds no digits in it. Seat numbers are not range-checked here.
bool ParseSeatList(const std::string& text, std::vector<int>& out) {
    out.clear();
    // getline drops an empty last item, so "2," would pass for "2".
    if (!text.empty() && text.back() == ',') return false;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        int v = 0;
        auto [p, ec] = std::from_chars(item.data(), item.data() + item.size(), v);
        if (ec != std::errc() || p != item.data() + item.size()) return false;
        out.push_back(v);
    }
    return !text.empty();
}

// "hard" for every seat, or "2:hard,4:easy" seat by seat.
bool ParseLevels(const std::string& text, std::vector<rules::AiLevel>& levels) {
    rules::AiLevel level;
    if (text.find(':') == std::string::npos) {
        if (!rules::ParseAiLevel(text, level)) return false;
        // One level replaces the whole list, including seats named by an earlier level option.
        levels.assign(rules::MAX_SEATS, level);
        return true;
    }
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        size_t colon = item.find(':');
        int seat = 0;
        if (colon == std::string::npos) return false;
        auto [p, ec] = std::from_chars(item.data(), item.data() + colon, seat);
        if (ec != std::errc() || p != item.data() + colon || seat < 1 || seat > rules::MAX_SEATS) return false;
        if (!rules::ParseAiLevel(item.substr(colon + 1), level)) return false;
        // Seats that are not named keep the level they had: "2:hard,4:easy" changes entries 1 and
        // 3. The list must already hold MAX_SEATS entries, as GameSetup's default does.
        levels[static_cast<size_t>(seat) - 1] = level;
    }
    return !text.empty() && text.back() != ',';
}

bool ParseOnOff(const std::string& v, bool& out) {
    if (v == "on") out = true;
    else if (v == "off") out = false;
    else return false;
    return true;
}
}  // namespace

// The variant is checked first because the seat count behind the later tests is looked up from it.
bool ValidateSetup(const GameSetup& setup, std::string& error) {
    if (!rules::IsKnownVariant(setup.variant)) {
        error = "unknown variant " + std::to_string(setup.variant) + " (known: 1 to 5, 11 to 13)";
        return false;
    }
    int seats = rules::GetInitPositions(setup.variant).seatCount;
    for (int s : setup.seats)
        if (s < 1 || s > seats) {
            error = "seat " + std::to_string(s) + " is not a seat of variant " + std::to_string(setup.variant);
            return false;
        }
    // An empty list passes, since it stands for every seat; a list with a single seat does not.
    if (!setup.seats.empty() && setup.seats.size() < 2) {
        error = "a game needs at least two seats";
        return false;
    }
    for (int s : setup.aiSeats)
        if (s < 1 || s > seats) {
            error = "seat " + std::to_string(s) + " is not a seat of variant " + std::to_string(setup.variant);
            return false;
        }
    if (setup.names.size() > static_cast<size_t>(seats)) {
        error = "more names than seats";
        return false;
    }
    if (setup.alternation < 0 || setup.alternation > 2) {
        error = "alternation must be 0, 1 or 2";
        return false;
    }
    return true;
}

// Words are applied from left to right, so a repeated option overrides the earlier one. On failure
// the words already read stay in setup, so a caller should not go on using it.
bool ParseSetupOptions(const std::vector<std::string>& words, GameSetup& setup, std::string& error) {
    for (const std::string& w : words) {
        size_t eq = w.find('=');
        // A word without '=' becomes a key with an empty value: "ai" alone fails as a bad value,
        // and "fast" as an unknown option.
        std::string key = w.substr(0, eq), value = eq == std::string::npos ? "" : w.substr(eq + 1);
        bool ok = true;
        if (key == "ai") {
            ok = ParseSeatList(value, setup.aiSeats);
        } else if (key == "names") {
            setup.names.clear();
            std::stringstream in(value);
            // An empty item between commas keeps its place, so "Ann,,Cid" puts Cid at seat 3.
            for (std::string n; std::getline(in, n, ',');) setup.names.push_back(n);
        } else if (key == "alternation") {
            auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), setup.alternation);
            ok = ec == std::errc() && p == value.data() + value.size();
        } else if (key == "multiple") {
            ok = ParseOnOff(value, setup.multipleCapture);
        } else if (key == "forfeiture") {
            ok = ParseOnOff(value, setup.forfeiture);
        } else if (key == "level") {
            ok = ParseLevels(value, setup.levels);
        } else {
            error = "unknown option \"" + key + "\" (known: ai, names, alternation, multiple, forfeiture, level)";
            return false;
        }
        if (!ok) {
            error = "bad value in \"" + w + "\"";
            return false;
        }
    }
    return true;
}

bool StartSetupGame(engine::World& world, const GameSetup& setup, std::string& error) {
    if (!ValidateSetup(setup, error)) return false;
    engine::World::Scope scope(world);
    game::GameController* gc = game::GameController::Instance();
    game::Board* board = game::Board::Instance();
    if (!gc || !board) {
        error = "the scene has no game (GameController and Board are missing)";
        return false;
    }
    // Outside the menu a game may still be set up, so it is cleared before the new one is laid
    // out. The checks above come first, so a refused setup leaves that game alone.
    if (gc->gameState != game::GameState::Menu) gc->Clear();
    gc->gameType = game::GameType::Singleplayer;
    gc->GameVariant = setup.variant;
    // The board must be set before PlayersCount is read, because the count drives the seat loop; 0
    // is taken to mean the scene lacks this board.
    board->SetBoard(setup.variant);
    int seats = board->PlayersCount();
    if (seats == 0) {
        error = "the scene has no board for variant " + std::to_string(setup.variant);
        return false;
    }
    for (int s = 1; s <= seats; ++s) {
        // With no seat list each seat starts as playing. With {1, 3} on a four-seat board, seats 2
        // and 4 are switched off but still get a colour and a name.
        bool playing = setup.seats.empty();
        for (int p : setup.seats) playing |= p == s;
        gc->SetPlayerPlaying(s, playing);
        bool ai = false;
        for (int a : setup.aiSeats) ai |= a == s;
        gc->SetPlayerAI(s, ai);
        // The AI controller is optional; without one the levels are dropped and the game still
        // starts.
        if (game::AIController* controller = game::AIController::Instance())
            controller->SetSeatLevel(s, static_cast<size_t>(s) <= setup.levels.size() ? setup.levels[static_cast<size_t>(s) - 1]
                                                                                      : rules::AiLevel::Classic);
        int color = game::GameController::GetPlayerDefaultColorIndex(s);
        gc->SetPlayerColor(s, color, game::PaletteColor(color));
        // Seats past the end of the names get a default that depends on the AI flag, such as
        // "Computer 2" or "Player 1".
        std::string name = static_cast<size_t>(s) <= setup.names.size() ? setup.names[static_cast<size_t>(s) - 1]
                                                                       : (ai ? "Computer " : "Player ") + std::to_string(s);
        gc->SetPlayerName(s, name);
    }
    // The rule panel's defaults for the board's look: light lines on the dark two-seat boards,
    // dark lines on the pale four-seat ones.
    board->SetLineColor(gc->GetDefaultLineColor(setup.variant));
    // Two-seat variants always alternate in seat order.
    gc->PlayersTurnAlternation = setup.variant <= 10 ? 1 : setup.alternation;
    gc->MultiplePieceCaptureAllowed = setup.multipleCapture;
    gc->PassingPiecesCaptureForfeiture = setup.forfeiture;
    // Comes last, so that play begins with the board, seats and rules already in place.
    gc->StartGame();
    return true;
}

namespace {
// Added after the scene, so its Start comes after every scene component's Start in frame one.
class ScheduledGame : public engine::Component {
public:
    explicit ScheduledGame(GameSetup setup) : mSetup(std::move(setup)) {}
    void Start() override {
        std::string error;
        if (!StartSetupGame(GetWorld(), mSetup, error)) std::fprintf(stderr, "dotjump: cannot start the game: %s\n", error.c_str());
        // Runs after a failure too, so the start is tried once and the helper object does not stay
        // in the world.
        Object().Destroy();
    }

private:
    GameSetup mSetup;
};
}  // namespace

// The setup is handed over here but validated only in Start, so a bad one is not reported to this
// caller.
void ScheduleSetupGame(engine::World& world, const GameSetup& setup) {
    engine::World::Scope scope(world);
    world.CreateObject("ScheduledGame").AddComponent<ScheduledGame>(setup);
}

}  // namespace app
