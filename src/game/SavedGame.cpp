/*
 * Converts a saved game to JSON and back, and reads and writes its file. The file stores settings
 * and a list of actions but no board: ParseSavedGame replays the actions through the rules to
 * rebuild the position, and refuses the save if a field is out of range, an action is illegal or
 * the turn does not match. LoadSavedGameFile moves a refused file aside, so the next look finds
 * none. Writing goes through the atomic file helper.
 */
#include "game/SavedGame.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/io/AtomicFile.h"
#include "engine/io/FileRead.h"
#include "rules/BoardTables.h"
#include "rules/Search.h"

namespace game {

namespace {
using Json = nlohmann::json;

// Reads 64 bits before checking the range, so 4294967297 is refused instead of being cut down to
// 1. A missing key, a fraction or a value outside lo to hi returns false and leaves the output
// alone.
bool IntIn(const Json& j, const char* key, int lo, int hi, int& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return false;
    long long v = it->get<long long>();
    if (v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
}
// Accepts only JSON true and false; a 0 or 1 is refused.
bool BoolAt(const Json& j, const char* key, bool& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
}
}  // namespace

std::string SavedGameToJson(const SavedGame& save) {
    // The ordered type keeps keys in the order they are added, so the version stands first in the
    // file.
    nlohmann::ordered_json j;
    j["version"] = SavedGame::FORMAT_VERSION;
    j["variant"] = save.variant;
    j["rules"] = {{"alternation", save.options.alternation},
                  {"multipleCapture", save.options.multipleCapture},
                  {"forfeiture", save.options.forfeiture}};
    nlohmann::ordered_json seats = nlohmann::ordered_json::array();
    for (const SavedSeat& s : save.seats)
        seats.push_back({{"playing", s.playing}, {"ai", s.ai}, {"level", s.level}, {"name", s.name}, {"color", s.colorIndex}});
    j["seats"] = seats;
    nlohmann::ordered_json history = nlohmann::ordered_json::array();
    // Each action becomes a two-element array, piece id then target: piece 3 going to 17 is stored
    // as [3,17].
    for (const rules::Action& a : save.history) history.push_back({a.pieceId, a.target});
    j["history"] = history;
    j["turn"] = save.turn;
    return j.dump() + "\n";
}

// Each refusal uses the comma operator to set the reason and return false in one statement. Values
// are gathered in locals, so a refused text leaves both outputs as they were.
bool ParseSavedGame(std::string_view text, SavedGame& out, rules::Game& replayed, std::string& why) {
    // Checked before parsing, so the size of the text limits the work the parser can be given.
    if (text.size() > SavedGame::MAX_BYTES) return why = "too large", false;
    // The last argument turns exceptions off; a syntax error gives a discarded value, tested on
    // the next line.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return why = "not a saved game (no JSON object)", false;
    int version = 0;
    if (!IntIn(j, "version", 0, 1 << 30, version)) return why = "no format version", false;
    // Compared before any other field is read, so a file in another format is refused for its
    // version and not for a field that differs.
    if (version != SavedGame::FORMAT_VERSION)
        return why = "format version " + std::to_string(version) + ", this build reads " +
                     std::to_string(SavedGame::FORMAT_VERSION),
               false;
    SavedGame s;
    if (!IntIn(j, "variant", 1, 99, s.variant) || !rules::IsKnownVariant(s.variant)) return why = "unknown variant", false;
    auto rulesIt = j.find("rules");
    if (rulesIt == j.end() || !rulesIt->is_object() || !IntIn(*rulesIt, "alternation", 1, 3, s.options.alternation) ||
        !BoolAt(*rulesIt, "multipleCapture", s.options.multipleCapture) ||
        !BoolAt(*rulesIt, "forfeiture", s.options.forfeiture))
        return why = "bad rule options", false;
    // Variants up to 10 have two seats and higher ones four. The seats array must match exactly:
    // variant 11 with two entries is refused.
    const int seatCount = s.variant <= 10 ? 2 : 4;
    // On a two-seat board 1 is the only alternation accepted, although the range check above lets
    // 2 and 3 through.
    if (s.variant <= 10 && s.options.alternation != 1) return why = "bad rule options", false;
    auto seatsIt = j.find("seats");
    if (seatsIt == j.end() || !seatsIt->is_array() || static_cast<int>(seatsIt->size()) != seatCount)
        return why = "bad seats", false;
    rules::SeatMask playing = 0;
    for (const Json& js : *seatsIt) {
        SavedSeat seat;
        auto name = js.is_object() ? js.find("name") : js.end();
        // The order of these tests matters: the object test guards the lookups, and the string
        // test guards get_ref, which throws on another type.
        if (!js.is_object() || !BoolAt(js, "playing", seat.playing) || !BoolAt(js, "ai", seat.ai) ||
            !IntIn(js, "level", 0, rules::AI_LEVEL_COUNT - 1, seat.level) || !IntIn(js, "color", 0, 36, seat.colorIndex) ||
            name == js.end() || !name->is_string() || name->get_ref<const std::string&>().size() > SavedGame::MAX_NAME_BYTES)
            return why = "bad seats", false;
        seat.name = name->get<std::string>();
        // Must run before the push: the list's size plus one is this seat's number, so the first
        // entry sets the bit of seat 1.
        if (seat.playing) playing |= rules::SeatBit(static_cast<int>(s.seats.size()) + 1);
        s.seats.push_back(std::move(seat));
    }
    if (rules::SeatMaskCount(playing) < 2) return why = "fewer than two seats play", false;
    auto historyIt = j.find("history");
    if (historyIt == j.end() || !historyIt->is_array() || historyIt->size() > SavedGame::MAX_ACTIONS)
        return why = "bad history", false;
    // The replay starts from the same variant, seats and options as the recorded game; other
    // options could make a recorded action illegal.
    rules::Game game = rules::Game::Start(s.variant, playing, s.options);
    rules::ActionList legal;
    for (size_t i = 0; i < historyIt->size(); ++i) {
        const Json& a = (*historyIt)[i];
        if (!a.is_array() || a.size() != 2 || !a[0].is_number_integer() || !a[1].is_number_integer())
            return why = "bad action " + std::to_string(i + 1), false;
        // Kept at full width for the comparison below, so a large number in the file cannot wrap
        // round into a legal id or target.
        long long piece = a[0].get<long long>(), target = a[1].get<long long>();
        if (game.IsOver()) return why = "actions after the end of the game", false;
        // Legality depends on the position reached so far, so the legal actions are fetched again
        // before each step.
        game.GetActions(legal);
        rules::Action action;
        bool found = false;
        for (const rules::Action& l : legal)
            if (l.pieceId == piece && l.target == target) found = true, action = l;
        if (!found) return why = "action " + std::to_string(i + 1) + " is not legal", false;
        // Applies the action taken from the legal list, not one built from the file's numbers.
        game.Apply(action);
        s.history.push_back(action);
    }
    // A finished game has nothing to continue, so it is refused even when all its actions are
    // legal.
    if (game.IsOver()) return why = "the game is already over", false;
    // The stored turn must agree with the seat the replay arrives at: if the file says 2 and the
    // replay says 1, the save is refused.
    if (!IntIn(j, "turn", 1, seatCount, s.turn) || s.turn != game.CurrentSeat())
        return why = "the turn does not follow from the history", false;
    out = std::move(s);
    replayed = game;
    return true;
}

std::filesystem::path DefaultSavePath() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::filesystem::path base;
    // Only an absolute path is taken from XDG_STATE_HOME; a relative or empty one falls through to
    // .local/state under HOME. With neither, the result is an empty path, which SaveKeeper treats
    // as saving turned off.
    if (state && *state == '/') base = state;
    else if (const char* home = std::getenv("HOME"); home && *home) base = std::filesystem::path(home) / ".local" / "state";
    else return {};
    return base / "dotjump" / "game.json";
}

// A missing file gives None and changes nothing. A file that cannot be read or is refused by the
// parser is renamed, so calling this can alter the disk.
SaveLoad LoadSavedGameFile(const std::filesystem::path& path, SavedGame& out, rules::Game& replayed) {
    std::string text;
    engine::ReadResult r = engine::ReadFileCapped(path, SavedGame::MAX_BYTES, text);
    if (r.status == engine::ReadStatus::NotFound) return SaveLoad::None;
    // Starts with the reader's reason; the parser replaces it if the text was read but refused.
    std::string why = r.reason;
    if (r.Ok() && ParseSavedGame(text, out, replayed, why)) return SaveLoad::Ok;
    std::filesystem::path aside = path;
    // The time in seconds is added to the full file name, which keeps files set aside at different
    // times apart.
    aside += ".bad-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (ec)
        std::fprintf(stderr, "dotjump: the saved game %s cannot be continued (%s) and could not be moved aside: %s\n",
                     path.c_str(), why.c_str(), ec.message().c_str());
    else
        std::fprintf(stderr, "dotjump: the saved game %s cannot be continued (%s); moved to %s\n", path.c_str(),
                     why.c_str(), aside.c_str());
    // Returned whether or not the rename worked; the two cases differ only in the message printed.
    return SaveLoad::MovedAside;
}

bool WriteSavedGameFile(const std::filesystem::path& path, const SavedGame& save, std::string& error) {
    std::error_code ec;
    // A failure to make the directories is not reported here; the write that follows decides the
    // result. A bare file name has no parent and skips this step.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    return engine::WriteFileAtomically(path, SavedGameToJson(save), error);
}

}  // namespace game
