// dotjump-cli match: two computer levels play each other through the rules core, without a scene,
// and the result is summed up as wins, draws and losses of the first level with an Elo difference.
//
// - The playing seats (all of the variant's, or --seats) are dealt out in turn, A first; from one
//   game to the next the deal swaps, so that each level plays each seat equally often.
// - On four seats each level's seats play as a side: the game is won once only one side has seats
//   left. A searching level knows its partners (SearchLimits::partners) and plays for the side;
//   Classic, the game's own rule, knows nothing of sides. A blocked game and a game stopped at
//   --max-plies count as draws.
// - Hard searches a fixed number of positions per move (--nodes), never a time, so that a match
//   is the same on every machine and with any --jobs.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/CliCommands.h"
#include "rules/Game.h"
#include "rules/Search.h"

namespace app {
namespace {

// Plays a batch of games between two computer levels and turns the results into a score with an
// Elo estimate. The registered subcommand fills one options record and passes it to RunMatch,
// which checks variant, levels and seats before any game starts. Worker threads then draw game
// numbers from a shared counter, and PlayOne plays each number with its own generator, searchers
// and position history. A game hands back only its record, stored under its number. The records
// are summed after all threads have joined, so the printed result does not depend on which game
// finished first.
struct MatchOptions {
    int variant = 1;
    std::string a = "hard";
    std::string b = "classic";
    int games = 10;
    uint64_t seed = 1;
    std::string seats;
    int maxPlies = 600;
    int alternation = rules::ALTERNATION_ASCENDING;
    std::string multiple = "on";
    std::string forfeiture = "off";
    int jobs = 1;
    uint64_t nodes = 50000;
    bool verbose = false;
};

enum class Outcome { WinA, Draw, WinB };

// A fresh record already reads as a draw, so a game cut off at the ply limit sets only limit and
// leaves outcome alone. A non-empty error marks a game that broke off; RunMatch then ends without
// printing totals.
struct GameRecord {
    Outcome outcome = Outcome::Draw;
    int plies = 0;
    bool limit = false;
    int piecesA = 0, piecesB = 0;  // left at the end
    std::string error;
};

struct Side {
    rules::AiLevel level;
    std::unique_ptr<rules::Searcher> searcher;
};

// 0 while both sides have seats left, else 1 (A) or 2 (B) for the side that is alone.
int SideLeft(const rules::Game& game, const int (&sideOf)[rules::MAX_SEATS + 1]) {
    // Side numbers work as bits. With seats 1 and 3 dealt to A and 2 and 4 to B, sides is 3 while
    // both have seats, and 1 once seats 2 and 4 are out. No seat left gives 0 as well, so the
    // caller must also ask IsOver().
    int sides = 0;
    for (int seat = 1; seat <= game.GetPosition().SeatCount(); ++seat)
        if (game.AvailableSeats() & rules::SeatBit(seat)) sides |= sideOf[seat];
    return sides == 1 || sides == 2 ? sides : 0;
}

// Everything the game changes is local to the call and the rest comes from the arguments, which
// lets several threads run this at once and makes game index come out the same for any number of
// jobs.
GameRecord PlayOne(const MatchOptions& o, rules::AiLevel levelA, rules::AiLevel levelB,
                   const std::vector<int>& seats, int index) {
    GameRecord record;
    rules::RuleOptions options;
    // A two-seat variant plays in ascending order whatever --alternation says.
    options.alternation =
        rules::GetInitPositions(o.variant).seatCount == 2 ? rules::ALTERNATION_ASCENDING : o.alternation;
    options.multipleCapture = o.multiple == "on";
    options.forfeiture = o.forfeiture == "on";
    rules::SeatMask playing = 0;
    int sideOf[rules::MAX_SEATS + 1] = {};
    for (size_t i = 0; i < seats.size(); ++i) {
        playing |= rules::SeatBit(seats[i]);
        // Seats 1,2,3,4 give A seats 1 and 3 in game 0, and seats 2 and 4 in game 1. Seats that do
        // not play keep side 0 and so add nothing in SideLeft.
        sideOf[seats[i]] = (i + static_cast<size_t>(index)) % 2 == 0 ? 1 : 2;
    }
    // New searchers for every game: nothing one game has searched can reach another, whichever
    // thread plays it.
    Side sides[2] = {{levelA, std::make_unique<rules::Searcher>(16)},
                     {levelB, std::make_unique<rules::Searcher>(16)}};
    // The seed depends on the match seed and the game index alone, so the games of one match start
    // from different seeds and a rerun repeats them.
    std::mt19937_64 random(o.seed * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(index) * 7919u + 1u);
    rules::Game game = rules::Game::Start(o.variant, playing, options);
    rules::ActionList legal;
    std::vector<uint64_t> history{rules::PositionKey(game)};
    auto count = [&] {
        record.piecesA = record.piecesB = 0;
        for (int seat : seats)
            (sideOf[seat] == 1 ? record.piecesA : record.piecesB) +=
                game.GetPosition().ActivePieceCount(seat);
    };
    // The pieces are counted before any of the returns below, so each record, including a failed
    // one, describes the position the game stopped in.
    while (true) {
        count();
        int alone = SideLeft(game, sideOf);
        // A side can be alone while several of its seats still play, when the game itself is not
        // over yet. Over with alone at 0 is a draw. This stands before the ply limit, so a win
        // made by the last permitted action still counts as a win.
        if (alone != 0 || game.IsOver()) {
            record.outcome = alone == 1 ? Outcome::WinA : alone == 2 ? Outcome::WinB : Outcome::Draw;
            return record;
        }
        if (record.plies >= o.maxPlies) {
            record.limit = true;
            return record;
        }
        Side& side = sides[sideOf[game.CurrentSeat()] - 1];
        rules::Action action;
        bool found = false;
        if (side.level == rules::AiLevel::Classic) {
            found = rules::ChooseClassic(game, random, action);
        } else {
            // Each search takes one number from the game's generator as its seed. That generator
            // also serves Classic's choices, so an extra draw anywhere changes the rest of the
            // game.
            rules::SearchLimits limits = rules::LimitsForLevel(side.level, 0.0, o.nodes, random());
            // The history holds the start position and one key after each action, so it ends with
            // the position being searched.
            limits.history = &history;
            for (int seat : seats)
                if (seat != game.CurrentSeat() && sideOf[seat] == sideOf[game.CurrentSeat()])
                    limits.partners |= rules::SeatBit(seat);
            rules::SearchResult result = side.searcher->Search(game, limits);
            found = result.found;
            action = result.best;
        }
        game.GetActions(legal);
        // The choice is compared with the list of legal actions before Apply sees it. A level that
        // finds nothing or picks outside the list ends the game with an error instead of a result.
        if (!found || !legal.Contains(action)) {
            record.error = "game " + std::to_string(index + 1) + ": " + rules::AiLevelName(side.level) +
                           " chose no legal action at ply " + std::to_string(record.plies);
            return record;
        }
        game.Apply(action);
        history.push_back(rules::PositionKey(game));
        ++record.plies;
    }
}

// The usual logistic Elo formula: a score of 0.75 gives -400 * log10(1/3), about +191. It needs a
// score strictly between 0 and 1, which EloText sees to.
double EloOf(double score) {
    return -400.0 * std::log10(1.0 / score - 1.0);
}

std::string EloText(double score) {
    if (score >= 1.0) return "+inf";
    if (score <= 0.0) return "-inf";
    char text[32];
    std::snprintf(text, sizeof text, "%+.0f", EloOf(score));
    return text;
}

// On failure error is set and seats may hold the part read so far, so the caller must not use it.
// The order given is kept, because it decides the deal: "3,1" gives seat 3 to A in the first game.
bool ParseSeatList(const std::string& text, int seatCount, std::vector<int>& seats, std::string& error) {
    seats.clear();
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        // At most two digits keeps std::stoi from throwing. Anything else becomes seat 0, which
        // the range test refuses with the same message.
        bool digits = !item.empty() && item.size() <= 2 &&
                      std::all_of(item.begin(), item.end(), [](char c) { return c >= '0' && c <= '9'; });
        int seat = digits ? std::stoi(item) : 0;
        if (seat < 1 || seat > seatCount) {
            error = "--seats must list seats 1 to " + std::to_string(seatCount) + ", not \"" + text + "\"";
            return false;
        }
        if (std::find(seats.begin(), seats.end(), seat) != seats.end()) {
            error = "seat " + std::to_string(seat) + " is listed twice in --seats";
            return false;
        }
        seats.push_back(seat);
    }
    // std::getline yields no empty item after a final comma, so "1,3," would pass as two seats
    // without the look at the last character. The size test comes first, so back() is not called
    // on an empty text.
    if (seats.size() < 2 || text.back() == ',') {
        error = "--seats must list at least two seats, e.g. 1,3";
        return false;
    }
    return true;
}

// Returns 2 for bad input, 1 when a game broke off and 0 otherwise.
int RunMatch(const MatchOptions& o) {
    if (!rules::IsKnownVariant(o.variant)) {
        std::fprintf(stderr, "match: unknown variant %d (known: 1, 2, 3, 4, 5, 11, 12, 13)\n", o.variant);
        return 2;
    }
    rules::AiLevel levelA, levelB;
    if (!rules::ParseAiLevel(o.a, levelA) || !rules::ParseAiLevel(o.b, levelB)) {
        std::fprintf(stderr, "match: a level is classic, easy, medium or hard\n");
        return 2;
    }
    int seatCount = rules::GetInitPositions(o.variant).seatCount;
    std::vector<int> seats;
    std::string error;
    if (o.seats.empty()) {
        for (int s = 1; s <= seatCount; ++s) seats.push_back(s);
    } else if (!ParseSeatList(o.seats, seatCount, seats, error)) {
        std::fprintf(stderr, "match: %s\n", error.c_str());
        return 2;
    }

    // Sized before the threads start and not resized after, so each worker writes its own element
    // without a lock.
    std::vector<GameRecord> records(static_cast<size_t>(o.games));
    std::atomic<int> next{0};
    auto worker = [&] {
        // next++ hands out each index once; a worker stops when it draws one past the last game.
        for (int i = next++; i < o.games; i = next++)
            records[static_cast<size_t>(i)] = PlayOne(o, levelA, levelB, seats, i);
    };
    std::vector<std::thread> threads;
    // The calling thread works too, so one thread fewer is started: 8 jobs for 3 games make 2
    // threads besides this one.
    for (int j = 1; j < std::min(o.jobs, o.games); ++j) threads.emplace_back(worker);
    worker();
    for (std::thread& t : threads) t.join();

    int wins = 0, draws = 0, losses = 0, limits = 0;
    long plies = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        const GameRecord& r = records[i];
        // The records are read in game order, so of several errors the lowest game number is
        // reported.
        if (!r.error.empty()) {
            std::fprintf(stderr, "match: %s\n", r.error.c_str());
            return 1;
        }
        wins += r.outcome == Outcome::WinA;
        draws += r.outcome == Outcome::Draw;
        losses += r.outcome == Outcome::WinB;
        limits += r.limit;
        plies += r.plies;
        if (o.verbose) {
            const char* what = r.outcome == Outcome::WinA   ? "A wins"
                               : r.outcome == Outcome::WinB ? "B wins"
                               : r.limit                    ? "draw at the ply limit"
                                                            : "draw";
            std::printf("game %zu: %s after %d plies (A on seat%s", i + 1, what, r.plies,
                        seats.size() > 2 ? "s" : "");
            for (size_t k = 0; k < seats.size(); ++k)
                if ((k + i) % 2 == 0) std::printf(" %d", seats[k]);
            std::printf("; pieces left A %d, B %d)\n", r.piecesA, r.piecesB);
        }
    }
    const int n = o.games;
    const double score = (wins + 0.5 * draws) / n;
    // The spread of one game's score about the mean gives the error of the mean; the Wilson form
    // keeps the interval honest when one side won every game (the spread is then zero).
    const double variance =
        (wins * std::pow(1.0 - score, 2) + draws * std::pow(0.5 - score, 2) + losses * std::pow(score, 2)) /
        n;
    const double z = 1.96, z2 = z * z;
    const double centre = (score + z2 / (2.0 * n)) / (1.0 + z2 / n);
    // Continuing that example, the centre is about 0.644 and the half width 0.227, so the score
    // lies between 0.418 and 0.871, or -58 to +332 Elo around +147.
    const double half = z * std::sqrt(variance / n + z2 / (4.0 * n * n)) / (1.0 + z2 / n);
    std::printf("match: variant %d, A = %s, B = %s, %d games, seed %llu\n", o.variant,
                rules::AiLevelName(levelA), rules::AiLevelName(levelB), n,
                static_cast<unsigned long long>(o.seed));
    std::printf("A: %d wins, %d draws, %d losses (%d stopped at %d plies; %.1f plies a game)\n", wins, draws,
                losses, limits, o.maxPlies, static_cast<double>(plies) / n);
    std::printf("score %.1f %%; Elo difference A - B: %s (95 %% interval %s to %s)\n", 100.0 * score,
                EloText(score).c_str(), EloText(std::max(0.0, centre - half)).c_str(),
                EloText(std::min(1.0, centre + half)).c_str());
    return 0;
}

}  // namespace

void RegisterMatchCommand(CLI::App& root, int& exitCode) {
    // The options write into this record during parsing, after this function has returned. The
    // callback's copy of the pointer keeps it alive until then.
    auto o = std::make_shared<MatchOptions>();
    CLI::App* cmd =
        root.add_subcommand("match", "Two computer levels play each other through the rules core");
    cmd->add_option("--variant", o->variant, "Game variant (1-5, 11-13)")->required();
    cmd->add_option("--a", o->a, "Level A: classic, easy, medium or hard")->required();
    cmd->add_option("--b", o->b, "Level B: classic, easy, medium or hard")->required();
    // At least one game is required because RunMatch divides by the number of games.
    cmd->add_option("--games", o->games, "Number of games")->required()->check(CLI::Range(1, 100000));
    cmd->add_option("--seed", o->seed, "Seed of the games' random numbers")->required();
    cmd->add_option("--seats", o->seats, "Playing seats, dealt A, B, A, ... (default: every seat)");
    cmd->add_option("--max-plies", o->maxPlies, "A game stopped after this many actions is a draw")
        ->check(CLI::Range(1, 1000000))
        ->capture_default_str();
    cmd->add_option("--alternation", o->alternation, "Turn order mode 0, 1 or 2 (four seats)")
        ->check(CLI::Range(0, 2))
        ->capture_default_str();
    cmd->add_option("--multiple-capture", o->multiple, "on|off")
        ->check(CLI::IsMember({"on", "off"}))
        ->capture_default_str();
    cmd->add_option("--forfeiture", o->forfeiture, "on|off")
        ->check(CLI::IsMember({"on", "off"}))
        ->capture_default_str();
    cmd->add_option("--jobs", o->jobs, "Games played at once")
        ->check(CLI::Range(1, 64))
        ->capture_default_str();
    cmd->add_option("--nodes", o->nodes, "Positions Hard searches per move")
        ->check(CLI::Range(uint64_t{1000}, uint64_t{100000000}))
        ->capture_default_str();
    cmd->add_flag("--verbose", o->verbose, "One line per game");
    cmd->callback([o, &exitCode] { exitCode = RunMatch(*o); });
}

}  // namespace app
