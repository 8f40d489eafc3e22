// dotjump-cli selfplay --trace as a user runs it, replayed event by event with the rules core's own
// turn engine (rules::Game). The tool plays with the game's GameController, Player, Piece and
// AIController, which keep their own turn order; the replay keeps another, so every disagreement
// about whose turn it is, what is legal, what a move did or how the game ended shows up here.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "rules/BoardTables.h"
#include "rules/Game.h"

namespace {

using Json = nlohmann::ordered_json;

// Sanitizer builds run part of the table, on shorter games.
#ifdef NDEBUG
constexpr int MAX_PLIES = 240;
// With two games a run also checks that a new start follows an end and that the game numbers go up
// by one.
constexpr int GAMES = 2;
constexpr size_t RunsPerPolicy(size_t all) {
    return all;
}
#else
constexpr int MAX_PLIES = 60;
constexpr int GAMES = 2;
// The smaller of the two numbers: a policy with 2 or 6 option sets to run gets 1, and none stays
// none.
constexpr size_t RunsPerPolicy(size_t all) {
    return all < 1 ? all : 1;
}
#endif

struct TraceRun {
    std::string command;
    int status = -1;
    std::vector<std::string> lines;  // stdout
    std::string errors;              // stderr
};

// Keeps the two output streams apart: stdout is read through the pipe while stderr goes to a
// temporary file, so a warning cannot mix with the trace. The status stays -1 when the file or the
// pipe cannot be made, or when a signal ends the tool.
TraceRun RunSelfplay(const std::string& arguments) {
    TraceRun run;
    // mkstemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char errorPath[] = "/tmp/dotjump-selfplay-XXXXXX";
    int fd = mkstemp(errorPath);
    if (fd < 0) return run;
    // Only the name is needed from here on; the shell opens the file again for its 2> redirection.
    close(fd);
    run.command = std::string(DOTJUMP_BIN_DIR) + "/dotjump-cli selfplay " + arguments;
    FILE* pipe = popen((run.command + " 2>" + errorPath).c_str(), "r");
    if (pipe) {
        std::string line;
        char buffer[4096];
        while (fgets(buffer, sizeof buffer, pipe)) {
            // fgets returns at most 4095 characters, so a long event arrives in pieces. They are
            // joined until the newline shows that the line is complete.
            line += buffer;
            if (!line.empty() && line.back() == '\n') {
                line.pop_back();
                run.lines.push_back(line);
                line.clear();
            }
        }
        // Keeps a last line that lacks its newline, so that output cut off in the middle of an
        // event is still seen by the replay.
        if (!line.empty()) run.lines.push_back(line);
        int raw = pclose(pipe);
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    // Read only after pclose, which waits for the command to end; earlier the file could still be
    // growing.
    std::ifstream in(errorPath);
    std::stringstream errors;
    errors << in.rdbuf();
    run.errors = errors.str();
    std::remove(errorPath);
    return run;
}

// ---- The trace's shape ----

bool IsInt(const Json& j) {
    // True for signed and unsigned integers, false for 1.0 and for booleans.
    return j.is_number_integer();
}
bool IsIntPair(const Json& j) {
    return j.is_array() && j.size() == 2 && IsInt(j[0]) && IsInt(j[1]);
}
bool IsIntArray(const Json& j) {
    return j.is_array() && std::all_of(j.begin(), j.end(), [](const Json& v) { return IsInt(v); });
}
// An object from seat numbers, written as strings of digits, to arrays of integers, such as
// {"1":[4,5]}. An object without seats is refused, but a seat with an empty array passes.
bool IsPieces(const Json& j) {
    if (!j.is_object() || j.empty()) return false;
    for (const auto& [seat, points] : j.items())
        if (seat.empty() ||
            !std::all_of(seat.begin(), seat.end(), [](char ch) { return ch >= '0' && ch <= '9'; }) ||
            !IsIntArray(points))
            return false;
    return true;
}

// Empty when the event has exactly the keys of its type, in order, with values of the right kind.
std::string ShapeError(const Json& e) {
    // The key is looked for before it is read, because operator[] on a const Json has no defined
    // result for a missing key.
    if (!e.is_object() || !e.contains("event") || !e["event"].is_string()) return "not an event object";
    const std::string type = e["event"];
    std::vector<std::string> keys;
    // ordered_json keeps the keys in the order of the text, which is what lets the comparison
    // below check order as well as presence.
    for (const auto& item : e.items()) keys.push_back(item.key());
    static const std::vector<std::string> START = {"event",           "game",       "variant", "alternation",
                                                   "multipleCapture", "forfeiture", "seats",   "pieces"};
    static const std::vector<std::string> SKIP = {"event", "game", "seat"};
    static const std::vector<std::string> MOVE = {"event",       "game",     "ply",      "seat",
                                                  "mustCapture", "pieces",   "legal",    "action",
                                                  "kind",        "captured", "forfeited"};
    static const std::vector<std::string> END = {"event", "game", "plies", "result", "winner", "pieces"};
    const std::vector<std::string>* expected = type == "start"  ? &START
                                               : type == "skip" ? &SKIP
                                               : type == "move" ? &MOVE
                                               : type == "end"  ? &END
                                                                : nullptr;
    if (!expected) return "unknown event \"" + type + "\"";
    // This has to come before the value checks: once the keys match, every lookup below finds its
    // key.
    if (keys != *expected) return "keys of a " + type + " event out of shape";
    if (!IsInt(e["game"])) return "game is not an integer";
    if (type == "start") {
        if (!IsInt(e["variant"]) || !IsInt(e["alternation"]) || !e["multipleCapture"].is_boolean() ||
            !e["forfeiture"].is_boolean() || !IsIntArray(e["seats"]) || !IsPieces(e["pieces"]))
            return "start values of the wrong kind";
    } else if (type == "skip") {
        if (!IsInt(e["seat"])) return "skip seat is not an integer";
    } else if (type == "move") {
        // An empty list has the right shape here; whether it is the right list is for the replay
        // to decide.
        bool legalOk = e["legal"].is_array() && std::all_of(e["legal"].begin(), e["legal"].end(),
                                                            [](const Json& a) { return IsIntPair(a); });
        const Json& kind = e["kind"];
        bool kindOk = kind.is_string() && (kind == "step" || kind == "capture" || kind == "forfeit");
        if (!IsInt(e["ply"]) || !IsInt(e["seat"]) || !e["mustCapture"].is_boolean() ||
            !IsPieces(e["pieces"]) || !legalOk || !IsIntPair(e["action"]) || !kindOk ||
            !IsInt(e["captured"]) || !(e["forfeited"].is_null() || IsIntPair(e["forfeited"])))
            return "move values of the wrong kind";
    } else {
        const Json& result = e["result"];
        bool resultOk = result.is_string() && (result == "win" || result == "draw" || result == "limit");
        if (!IsInt(e["plies"]) || !resultOk || !IsInt(e["winner"]) || !IsPieces(e["pieces"]))
            return "end values of the wrong kind";
    }
    return "";
}

// ---- The runs ----

struct ReplayCase {
    int variant = 1;
    std::string policy = "ai";
    int alternation = 1;
    bool multiple = true;
    bool forfeiture = false;
    std::vector<int> seats;  // empty: every seat
    uint64_t seed = 1;

    // The seats expected in the start event and in every pieces object. The tool lists seats in
    // ascending order whatever order they were given in, so a case has to name its own in
    // ascending order and without repeats, or the start settings would not match.
    std::vector<int> PlayingSeats() const {
        if (!seats.empty()) return seats;
        std::vector<int> all;
        for (int s = 1; s <= rules::GetInitPositions(variant).seatCount; ++s) all.push_back(s);
        return all;
    }
    std::string SeatList() const {
        std::string out;
        for (int s : seats) {
            if (!out.empty()) out += ',';
            out += std::to_string(s);
        }
        return out;
    }
    // The same case drives the tool and the replay, so each rule option is passed explicitly and
    // does not depend on the tool's defaults. Only --seats is left out when the case names none.
    std::string Arguments(int games, int maxPlies) const {
        std::string a = "--trace --variant " + std::to_string(variant) + " --games " + std::to_string(games) +
                        " --seed " + std::to_string(seed) + " --policy " + policy + " --max-plies " +
                        std::to_string(maxPlies) + " --alternation " + std::to_string(alternation) +
                        " --multiple-capture " + (multiple ? "on" : "off") + " --forfeiture " +
                        (forfeiture ? "on" : "off");
        if (!seats.empty()) a += " --seats " + SeatList();
        return a;
    }
    // Builds a test name from letters, digits and underscores, the characters GoogleTest accepts.
    // Variant 2 with the random policy, ascending turns, both options off and seed 32 gives
    // v2_random_alt1_single_free_seed32.
    std::string Name() const {
        std::string n = "v" + std::to_string(variant) + "_" + policy + "_alt" + std::to_string(alternation) +
                        (multiple ? "_multi" : "_single") + (forfeiture ? "_forfeit" : "_free");
        if (!seats.empty()) {
            n += "_seats";
            for (int s : seats) n += std::to_string(s);
        }
        return n + "_seed" + std::to_string(seed);
    }
};

// What the traces exercised, so that a replay that accepts everything cannot pass unnoticed.
struct Coverage {
    // A further capture is counted under captures too: it is one made while the mover was bound to
    // a particular piece.
    int steps = 0, captures = 0, forfeits = 0, furtherCaptures = 0, skips = 0;
    int wins = 0, draws = 0, limits = 0;
    void Add(const Coverage& o) {
        steps += o.steps, captures += o.captures, forfeits += o.forfeits,
            furtherCaptures += o.furtherCaptures;
        skips += o.skips, wins += o.wins, draws += o.draws, limits += o.limits;
    }
};

// Replays a trace with rules::Game and reports the first disagreement.
class Replay {
public:
    Replay(const ReplayCase& c, int games, int maxPlies) : mCase(c), mGames(games), mMaxPlies(maxPlies) {}

    // False, with `why` set, at the first event the replay does not accept.
    bool Feed(const Json& e, std::string& why) {
        // The shape is checked before anything is read, so the handlers can convert values without
        // testing their types again.
        if (std::string shape = ShapeError(e); !shape.empty()) return Fail(why, shape + ": " + e.dump());
        const std::string type = e["event"];
        int game = e["game"];
        if (type == "start") return Start(e, game, why);
        // Between an end and the next start there is no game, so any event but a start is refused
        // there, as is one that carries another game's number.
        if (!mGame || game != mGameNumber)
            return Fail(why, type + " of game " + std::to_string(game) + " outside it");
        if (type == "skip") return Skip(e, why);
        if (type == "move") return Move(e, why);
        return End(e, why);
    }

    // After the last line: every game was played to its end.
    bool Finish(std::string& why) {
        // Games are numbered from 1 without gaps, so the number of the last one is also their
        // count. A game still held here never got its end event; an empty trace fails with 0
        // games.
        if (mGameNumber != mGames || mGame) {
            return Fail(why, "the trace holds " + std::to_string(mGameNumber) + " games (the last one " +
                                 (mGame ? "unfinished" : "ended") + "), expected " + std::to_string(mGames));
        }
        return true;
    }

    const Coverage& Covered() const { return mCoverage; }

private:
    // Returns false in every case, so that a check can set the reason and leave in one statement.
    // The ply in the message is the number of actions accepted so far in the game.
    bool Fail(std::string& why, const std::string& message) const {
        why = "game " + std::to_string(mGameNumber) + ", ply " + std::to_string(mPly) + ": " + message;
        return false;
    }
    static std::string Sides(const Json& trace, const Json& replay) {
        return "\n  trace:  " + trace.dump() + "\n  replay: " + replay.dump();
    }

    // The replay's position in the form the trace uses. Piece ids start at 1 and array indexes at
    // 0, so piece 1 stands at index 0.
    Json Pieces() const {
        const rules::Position& p = mGame->GetPosition();
        Json out = Json::object();
        for (int seat : mCase.PlayingSeats()) {
            Json points = Json::array();
            for (int id = 1; id <= p.PieceCount(); ++id) points.push_back(p.PiecePoint(seat, id));
            out[std::to_string(seat)] = points;
        }
        return out;
    }

    // Brings the legal actions into one fixed form, as the two engines may find them in different
    // orders. Sorting comes first because unique only drops neighbours: (3,7), (1,4), (3,7)
    // becomes [[1,4],[3,7]]. The trace must list them the same way.
    Json Legal() const {
        rules::ActionList actions;
        mGame->GetActions(actions);
        std::vector<std::pair<int, int>> pairs;
        for (const rules::Action& a : actions) pairs.push_back({a.pieceId, a.target});
        std::sort(pairs.begin(), pairs.end());
        pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
        Json out = Json::array();
        for (auto [id, target] : pairs) out.push_back(Json::array({id, target}));
        return out;
    }

    void QueueSkips(const rules::SkipList& skipped) {
        for (int8_t s : skipped) mSkips.push_back(s);
    }

    // Called before a move or an end is accepted: the trace must have named every seat passed over
    // by then, or the two sides disagree about the turn.
    bool NoSkipPending(std::string& why) const {
        if (mSkips.empty()) return true;
        return Fail(why,
                    "the replay passes over seat " + std::to_string(mSkips.front()) + ", the trace does not");
    }

    // Checks the settings and the layout named by the trace, then sets up the replay's own game.
    // That game is created last, so a refused start leaves none behind, except when the replay's
    // own pieces differ from the layout.
    bool Start(const Json& e, int game, std::string& why) {
        if (mGame) return Fail(why, "a new game starts before the end of this one");
        if (game != mGameNumber + 1)
            return Fail(why, "start of game " + std::to_string(game) + " out of sequence");
        // Set before the remaining checks so that their messages name the new game and ply 0.
        mGameNumber = game;
        mPly = 0;
        const int variant = mCase.variant;
        const rules::InitLayout& layout = rules::GetInitPositions(variant);
        // Two-seat boards always take turns in seat order, whatever was asked for.
        const int alternation = layout.seatCount == 2 ? rules::ALTERNATION_ASCENDING : mCase.alternation;
        // Compared as a whole, so that one message shows every setting of both sides.
        Json expected = {{"variant", variant},
                         {"alternation", alternation},
                         {"multipleCapture", mCase.multiple},
                         {"forfeiture", mCase.forfeiture},
                         {"seats", mCase.PlayingSeats()}};
        Json got = {{"variant", e["variant"]},
                    {"alternation", e["alternation"]},
                    {"multipleCapture", e["multipleCapture"]},
                    {"forfeiture", e["forfeiture"]},
                    {"seats", e["seats"]}};
        if (got != expected) return Fail(why, "start settings" + Sides(got, expected));
        // Taken from the layout table and not from the replay's game, so that the trace and the
        // game are each compared with the same source.
        Json layoutPieces = Json::object();
        for (int seat : mCase.PlayingSeats()) {
            Json points = Json::array();
            for (int id = 1; id <= layout.pieceCount; ++id) points.push_back(layout.Point(seat, id));
            layoutPieces[std::to_string(seat)] = points;
        }
        if (e["pieces"] != layoutPieces)
            return Fail(why, "start pieces differ from the layout" + Sides(e["pieces"], layoutPieces));
        rules::SeatMask playing = 0;
        for (int seat : mCase.PlayingSeats()) playing |= rules::SeatBit(seat);
        rules::RuleOptions options{alternation, mCase.multiple, mCase.forfeiture};
        rules::SkipList skipped;
        // Seats can be passed over before the first action; they are queued, and the trace has to
        // name them right after its start event.
        mGame = rules::Game::Start(variant, playing, options, &skipped);
        mSkips.clear();
        QueueSkips(skipped);
        if (Pieces() != layoutPieces) return Fail(why, "the replay's start differs from the layout");
        return true;
    }

    // Skips must come in the order in which the replay made them, so only the front of the queue
    // counts. A skip is not a ply and leaves the ply number as it is.
    bool Skip(const Json& e, std::string& why) {
        int seat = e["seat"];
        ++mCoverage.skips;
        if (mSkips.empty() || mSkips.front() != seat) {
            std::string replay = mSkips.empty() ? "no seat" : "seat " + std::to_string(mSkips.front());
            return Fail(why, "the trace passes over seat " + std::to_string(seat) + ", the replay " + replay);
        }
        mSkips.pop_front();
        return true;
    }

    // Everything the trace says about the position is compared before the action is applied, since
    // it describes the board and the turn as the mover found them. What the action did is compared
    // afterwards. The first difference ends the replay, so later checks can rely on the earlier
    // ones.
    bool Move(const Json& e, std::string& why) {
        if (!NoSkipPending(why)) return false;
        if (mGame->IsOver())
            return Fail(why, "a move after the replay's game is over (winner " +
                                 std::to_string(mGame->Winner()) + "): " + e.dump());
        if (e["ply"] != mPly) return Fail(why, "ply " + e["ply"].dump() + " out of sequence");
        if (e["seat"] != mGame->CurrentSeat())
            return Fail(why, "seat to move" + Sides(e["seat"], mGame->CurrentSeat()));
        // A nonzero id means that this piece has to go on capturing. It is read before Apply,
        // which may change it, and is used again below to count further captures.
        bool mustCapture = mGame->MandatoryPieceId() != 0;
        if (e["mustCapture"] != mustCapture)
            return Fail(why, "mustCapture" + Sides(e["mustCapture"], mustCapture));
        if (Json pieces = Pieces(); e["pieces"] != pieces)
            return Fail(why, "pieces before the action" + Sides(e["pieces"], pieces));
        Json legal = Legal();
        if (e["legal"] != legal) return Fail(why, "legal actions" + Sides(e["legal"], legal));
        const Json& action = e["action"];
        // Apply is reached only with an action from the replay's own list, so the narrowing to
        // int8_t below cannot change its numbers.
        if (std::find(legal.begin(), legal.end(), action) == legal.end())
            return Fail(why, "action " + action.dump() + " is not legal");
        // Kept for the forfeited pair below, because after Apply the current seat may be the next
        // one.
        int seat = mGame->CurrentSeat();
        rules::SkipList skipped;
        rules::ActionResult r = mGame->Apply(
            {static_cast<int8_t>(action[0].get<int>()), static_cast<int8_t>(action[1].get<int>())}, &skipped);
        // Indexed by the value of rules::ActionKind, so the names must stay in the order of its
        // enumerators. A trace cannot claim "none", as the shape check refuses it.
        static const char* KINDS[] = {"none", "step", "capture", "forfeit"};
        Json got = {{"kind", e["kind"]}, {"captured", e["captured"]}, {"forfeited", e["forfeited"]}};
        // Fields that do not belong to the kind have fixed fillers: a step must show captured -1
        // and forfeited null, a forfeit captured -1 and the pair of seat and piece id.
        Json expected = {
            {"kind", KINDS[static_cast<int>(r.kind)]},
            {"captured", r.kind == rules::ActionKind::Capture ? r.captured : -1},
            {"forfeited",
             r.kind == rules::ActionKind::Forfeit ? Json::array({seat, r.forfeitedPieceId}) : Json(nullptr)}};
        if (got != expected) return Fail(why, "what the action did" + Sides(got, expected));
        mCoverage.steps += r.kind == rules::ActionKind::Step;
        mCoverage.captures += r.kind == rules::ActionKind::Capture;
        mCoverage.forfeits += r.kind == rules::ActionKind::Forfeit;
        mCoverage.furtherCaptures += mustCapture;
        // These seats were passed over after this action, so the trace must name them before its
        // next move or end.
        QueueSkips(skipped);
        ++mPly;
        return true;
    }

    bool End(const Json& e, std::string& why) {
        if (!NoSkipPending(why)) return false;
        if (e["plies"] != mPly) return Fail(why, "plies" + Sides(e["plies"], mPly));
        const std::string result = e["result"];
        int winner = e["winner"];
        bool over = mGame->IsOver();
        Json got = {{"result", result}, {"winner", winner}};
        // The result follows from the replay's state alone: a game that is not over was stopped by
        // the limit, and one that is over with winner 0 is a draw.
        Json expected = {{"result", !over                  ? "limit"
                                    : mGame->Winner() != 0 ? "win"
                                                           : "draw"},
                         {"winner", mGame->Winner()}};
        if (got != expected) return Fail(why, "the end" + Sides(got, expected));
        // An unfinished game may stop only at the exact limit given to the tool. With a limit of
        // 240, an end marked "limit" at ply 239 is refused.
        if (result == "limit" && mPly != mMaxPlies)
            return Fail(why, "stopped at ply " + std::to_string(mPly) + " of " + std::to_string(mMaxPlies));
        if (Json pieces = Pieces(); e["pieces"] != pieces)
            return Fail(why, "final pieces" + Sides(e["pieces"], pieces));
        mCoverage.wins += result == "win";
        mCoverage.draws += result == "draw";
        mCoverage.limits += result == "limit";
        // Marks the game as ended; Start, Feed and Finish all go by whether a game is held.
        mGame.reset();
        return true;
    }

    ReplayCase mCase;
    int mGames;
    int mMaxPlies;
    // Holds a value only between an accepted start and its end.
    std::optional<rules::Game> mGame;
    int mGameNumber = 0;
    // Actions applied in the current game, and so the number the next move must carry. Each
    // further capture is a ply of its own.
    int mPly = 0;
    std::deque<int> mSkips;  // seats the replay passed over that the trace has yet to name
    Coverage mCoverage;
};

// Replays a finished run; empty when the replay accepts it all.
std::string ReplayTrace(const ReplayCase& c, const std::vector<std::string>& lines, int games, int maxPlies,
                        Coverage* coverage = nullptr) {
    // A new replay for each trace, so nothing carries over from one to the next.
    Replay replay(c, games, maxPlies);
    std::string why;
    for (size_t i = 0; i < lines.size(); ++i) {
        Json e;
        try {
            e = Json::parse(lines[i]);
        } catch (const Json::parse_error&) {
            return "line " + std::to_string(i + 1) + " is not JSON: " + lines[i];
        }
        if (!replay.Feed(e, why)) return why;
    }
    if (!replay.Finish(why)) return why;
    // Added only once the whole trace is accepted, so a refused run cannot count towards the
    // coverage.
    if (coverage) coverage->Add(replay.Covered());
    return "";
}

// Runs the tool for a case and replays its trace; empty when all is well.
std::string RunAndReplay(const ReplayCase& c, int games, int maxPlies, Coverage* coverage = nullptr) {
    TraceRun run = RunSelfplay(c.Arguments(games, maxPlies));
    if (run.status != 0)
        return run.command + " exited with " + std::to_string(run.status) + ": " + run.errors;
    // A run that reports success must also be silent on stderr.
    if (!run.errors.empty()) return run.command + " wrote to stderr: " + run.errors;
    std::string why = ReplayTrace(c, run.lines, games, maxPlies, coverage);
    return why.empty() ? "" : run.command + "\n" + why;
}

// Every variant and both policies, each under a spread of rule options: the two policies of a
// variant share the options out between them, so that every variant meets all of them. On
// four-seat boards that is every turn order, with seat subsets that leave out seat 1 or break the
// cycle of the opposite-seat order.
std::vector<ReplayCase> AllCases() {
    struct Rules {
        int alternation;
        bool multiple, forfeiture;
        std::vector<int> seats;
    };
    const std::vector<Rules> twoSeat = {
        {1, true, false, {}},
        {1, false, false, {}},
        {1, false, true, {}},
        {2, true, true, {}},  // asked for descending order: two-seat boards ignore it
    };
    const std::vector<Rules> fourSeat = {
        {0, true, false, {}},       {1, false, true, {}},        {2, true, true, {}},
        {0, false, false, {}},      {1, true, false, {}},        {2, false, true, {}},
        {0, true, true, {1, 3}},    {2, true, false, {2, 4}},    {0, false, true, {2, 4}},
        {1, true, true, {1, 2, 4}}, {2, true, false, {1, 2, 4}}, {0, true, false, {2, 3, 4}},
    };
    std::vector<ReplayCase> out;
    // Goes up with every case, so no two cases play from the same seed or share a test name.
    uint64_t seed = 11;
    int board = 0;
    for (int variant : {1, 2, 3, 4, 5, 11, 12, 13}) {
        const std::vector<Rules>& options =
            rules::GetInitPositions(variant).seatCount == 2 ? twoSeat : fourSeat;
        // Half of the option sets, rounded up, so that two policies cover them all: 2 of the 4 for
        // two seats, 6 of the 12 for four.
        const size_t perPolicy = (options.size() + 1) / 2;
        int policyIndex = 0;
        for (const char* policy : {"ai", "random"}) {
            for (size_t j = 0; j < RunsPerPolicy(perPolicy); ++j) {
                // Each policy takes the next block of options, and the board number shifts the
                // start so that the policies swap blocks from board to board. With 4 options,
                // board 0 gives "ai" 0 and 1 and "random" 2 and 3; board 1 gives "ai" 2 and 3 and
                // "random" 0 and 1. In the shortened builds only the first option of each block is
                // run.
                const Rules& r = options[((board + policyIndex) * perPolicy + j) % options.size()];
                out.push_back({variant, policy, r.alternation, r.multiple, r.forfeiture, r.seats, seed++});
            }
            ++policyIndex;
        }
        ++board;
    }
    return out;
}

// GoogleTest calls this to show a failing parameter; it prints the arguments with which the run
// can be repeated by hand.
void PrintTo(const ReplayCase& c, std::ostream* os) {
    *os << c.Arguments(GAMES, MAX_PLIES);
}

struct SelfplayReplay : ::testing::TestWithParam<ReplayCase> {};

TEST_P(SelfplayReplay, TraceIsAcceptedMoveByMove) {
    std::string error = RunAndReplay(GetParam(), GAMES, MAX_PLIES);
    EXPECT_TRUE(error.empty()) << error;
}

INSTANTIATE_TEST_SUITE_P(AllVariants, SelfplayReplay, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<ReplayCase>& info) { return info.param.Name(); });

// The replay would prove nothing if the traces never reached the interesting rules.
TEST(SelfplayReplayCoverage, TracesReachEveryKindOfActionAndEnd) {
    struct Run {
        ReplayCase c;
        int games, maxPlies;
    };
    // Each entry gives variant, policy, alternation, multiple capture, forfeiture, seats and seed,
    // then games and ply limit. The first plays variant 4 at random with both options on, every
    // seat and seed 3, for two games of at most 400 plies. What is reached depends on the seeds.
    const Run runs[] = {
        {{4, "random", 1, true, true, {}, 3}, 2, 400},
        {{4, "random", 1, true, false, {}, 3}, 4, 1000},  // its fourth game passes over a blocked seat
        {{1, "random", 1, true, true, {}, 4}, 2, 400},
        {{11, "ai", 0, true, false, {}, 5}, 2, 400},
        {{12, "ai", 2, true, true, {1, 2, 4}, 6}, 1, 400},
        {{3, "ai", 1, true, false, {}, 7}, 1, 100},  // far too short for sixteen pieces a side
    };
    Coverage total;
    for (const Run& r : runs) {
        std::string error = RunAndReplay(r.c, r.games, r.maxPlies, &total);
        ASSERT_TRUE(error.empty()) << error;
    }
    // Draws are shown here but not demanded below.
    std::printf(
        "covered: %d steps, %d captures (%d further), %d forfeits, %d skips; %d wins, %d draws, %d limits\n",
        total.steps, total.captures, total.furtherCaptures, total.forfeits, total.skips, total.wins,
        total.draws, total.limits);
    EXPECT_GT(total.steps, 0);
    EXPECT_GT(total.captures, 0);
    EXPECT_GT(total.forfeits, 0);
    EXPECT_GT(total.furtherCaptures, 0);
    EXPECT_GT(total.wins, 0);
    EXPECT_GT(total.limits, 0);
    EXPECT_GT(total.skips, 0) << "blocked seats are rare: if the games changed, find another seed with one";
}

// The replay itself must reject traces that are wrong in any one respect.
TEST(SelfplayReplayCheck, RejectsATamperedTrace) {
    // Forfeiture is on because one of the changes below needs a forfeit in the trace, and another
    // two need a capture; the seed has to produce both within 120 plies.
    const ReplayCase c{1, "random", 1, true, true, {}, 21};
    const int games = 1, maxPlies = 120;
    TraceRun run = RunSelfplay(c.Arguments(games, maxPlies));
    ASSERT_EQ(run.status, 0) << run.errors;
    // The untouched trace has to pass first, or the rejections below would prove nothing.
    ASSERT_EQ(ReplayTrace(c, run.lines, games, maxPlies), "");

    // The first move whose kind matches, as an index into the lines.
    auto findMove = [&](const std::string& kind) -> size_t {
        for (size_t i = 0; i < run.lines.size(); ++i) {
            Json e = Json::parse(run.lines[i]);
            // An empty kind matches any move. The event type is tested first because other events
            // have no kind.
            if (e["event"] == "move" && (kind.empty() || e["kind"] == kind)) return i;
        }
        // One past the last line means not found, which the caller's ASSERT_LT turns into a
        // failure.
        return run.lines.size();
    };
    struct Tamper {
        const char* what;
        std::string kind;  // the move to change ("" for the first one)
        void (*change)(Json&);
    };
    const Tamper tampers[] = {
        {"seat to move", "", [](Json& e) { e["seat"] = 2; }},
        {"mustCapture", "", [](Json& e) { e["mustCapture"] = true; }},
        {"a piece's point", "", [](Json& e) { e["pieces"]["1"][0] = 20; }},
        {"a legal action dropped", "", [](Json& e) { e["legal"].erase(e["legal"].begin()); }},
        {"an illegal action", "",
         [](Json& e) {
             // Only the action changes and the legal list stays, so the replay has to notice that
             // the action is not in it.
             e["action"] = Json::array({1, 36});
         }},
        {"a capture called a step", "capture",
         [](Json& e) {
             // Both fields change together, so the event is consistent in itself and only the
             // replayed capture can expose it.
             e["kind"] = "step";
             e["captured"] = -1;
         }},
        {"the wrong captured point", "capture",
         [](Json& e) { e["captured"] = e["captured"].get<int>() + 1; }},
        {"a forfeit without its piece", "forfeit", [](Json& e) { e["forfeited"] = nullptr; }},
        {"ply numbering", "", [](Json& e) { e["ply"] = 5; }},
        {"key order", "",
         [](Json& e) {
             // Swaps the first two keys and keeps every value, so nothing but the check of key
             // order can refuse it.
             Json reordered = {{"game", e["game"]}, {"event", e["event"]}};
             for (auto& [k, v] : e.items())
                 if (k != "game" && k != "event") reordered[k] = v;
             e = reordered;
         }},
    };
    for (const Tamper& t : tampers) {
        size_t at = findMove(t.kind);
        ASSERT_LT(at, run.lines.size()) << "no " << t.kind << " in the trace";
        // A fresh copy for each change, so that every trace is wrong in one respect only.
        std::vector<std::string> lines = run.lines;
        Json e = Json::parse(lines[at]);
        t.change(e);
        lines[at] = e.dump();
        EXPECT_NE(ReplayTrace(c, lines, games, maxPlies), "") << t.what;
    }

    // The end: another winner, and a missing end.
    std::vector<std::string> lines = run.lines;
    Json end = Json::parse(lines.back());
    ASSERT_EQ(end["event"], "end");
    // Picks a winner that differs from the real one in every case: 1 becomes 2, and 2 or 0 becomes
    // 1. The result is set to match, so that an unfinished game or a draw is also turned into a
    // plausible win.
    end["winner"] = end["winner"] == 1 ? 2 : 1;
    end["result"] = "win";
    lines.back() = end.dump();
    EXPECT_NE(ReplayTrace(c, lines, games, maxPlies), "") << "winner";
    // Without its end event the last game stays open, which shows only when the replay is
    // finished.
    lines.pop_back();
    EXPECT_NE(ReplayTrace(c, lines, games, maxPlies), "") << "missing end";
    // A skip the replay does not make.
    lines = run.lines;
    // Placed right after the start event and in the exact shape of a skip, so it is the turn order
    // that has to refuse it.
    lines.insert(lines.begin() + 1, Json{{"event", "skip"}, {"game", 1}, {"seat", 2}}.dump());
    EXPECT_NE(ReplayTrace(c, lines, games, maxPlies), "") << "invented skip";
}

// The trace is exactly the JSON Lines of the events: one object a line, nothing else on stdout.
TEST(SelfplayTrace, EveryLineIsAnEventOfTheExactShape) {
    for (const ReplayCase& c : {ReplayCase{13, "ai", 0, true, true, {2, 4}, 31},
                                ReplayCase{2, "random", 1, false, false, {}, 32}}) {
        TraceRun run = RunSelfplay(c.Arguments(2, 40));
        ASSERT_EQ(run.status, 0) << run.errors;
        ASSERT_FALSE(run.lines.empty());
        EXPECT_EQ(run.errors, "");
        int starts = 0, ends = 0;
        for (const std::string& line : run.lines) {
            Json e;
            ASSERT_NO_THROW(e = Json::parse(line)) << line;
            EXPECT_EQ(ShapeError(e), "") << line;
            // Writing the parsed event out again must give the same text, so even a space after a
            // colon would fail.
            EXPECT_EQ(e.dump(), line) << "compact, one object a line";
            starts += e["event"] == "start";
            ends += e["event"] == "end";
        }
        EXPECT_EQ(starts, 2);
        EXPECT_EQ(ends, 2);
    }
}

// The seats are given as 3,1 and must come back as 1,3, both in the seat list and in the keys of
// the pieces. Naming seat 1 twice leaves a single seat, which must be refused with status 2 before
// any event is printed.
TEST(SelfplayTrace, SeatsAreListedInOrderAndASeatNamedTwiceIsNoSecondSeat) {
    TraceRun run = RunSelfplay("--trace --variant 11 --games 1 --seed 1 --max-plies 4 --seats 3,1");
    ASSERT_EQ(run.status, 0) << run.errors;
    ASSERT_FALSE(run.lines.empty());
    Json start = Json::parse(run.lines.front());
    EXPECT_EQ(start["seats"], Json::array({1, 3}));
    std::vector<std::string> keys;
    for (const auto& item : start["pieces"].items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"1", "3"}));

    TraceRun one = RunSelfplay("--trace --variant 1 --games 1 --seed 1 --max-plies 4 --seats 1,1");
    EXPECT_EQ(one.status, 2) << "a game of one seat is no game";
    EXPECT_TRUE(one.lines.empty());
    EXPECT_NE(one.errors.find("two seats"), std::string::npos) << one.errors;
}

}  // namespace
