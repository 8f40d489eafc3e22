// dotjump-cli selfplay: the real turn engine, seats, pieces and computer player in a headless
// world, every playing seat a computer seat, time running as fast as the machine allows.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>
#include <chrono>

#include <nlohmann/json.hpp>

#include "app/AppWorld.h"
#include "app/CliChecks.h"
#include "app/CliCommands.h"
#include "app/QuickGame.h"
#include "game/AIController.h"
#include "game/Board.h"
#include "game/GameController.h"
#include "game/Piece.h"
#include "game/Player.h"
#include "rules/BoardTables.h"

namespace app {

namespace {

// Runs whole games in the real game world without a window and reports them as text or as a JSON
// Lines trace. RunSelfplay turns the options into a checked GameSetup, creates one seeded world
// and attaches listeners to its GameController, then plays the games one after another in that
// world. The main loop only steps the world; what happens in a game comes back through the
// listeners, which share the game number and the ended and settled flags with the loop. Each game
// is cleared away before the next one starts.
struct SelfplayOptions {
    int variant = 1;
    int games = 1;
    uint64_t seed = 1;
    std::string policy = "ai";
    int maxPlies = 1000;
    int alternation = 1;
    std::string multiple = "on";
    std::string forfeiture = "off";
    std::string seats;
    bool trace = false;
    float dt = 0.05f;
    std::string level;      // empty: every seat plays the Classic rule, as before levels existed
    uint64_t nodes = 100000;  // positions a Hard move searches, so that runs repeat
};

using Json = nlohmann::ordered_json;

// One entry per seat, each a list in the order of the player's pieces, with -1 for a missing or
// inactive piece. Captured pieces thus keep their place, and an index means the same piece as long
// as that order stands. A seat without a player gives an empty list.
Json Pieces(const std::vector<int>& seats) {
    Json out = Json::object();
    game::Board* board = game::Board::Instance();
    for (int s : seats) {
        game::Player* p = board ? board->GetPlayer(s) : nullptr;
        Json list = Json::array();
        if (p)
            for (const game::Piece* piece : p->pieces) list.push_back(piece && piece->active ? piece->position : -1);
        out[std::to_string(s)] = list;
    }
    return out;
}

// Indent -1 puts the whole object on one line, as JSON Lines needs. The replace handler
// substitutes invalid UTF-8, where the default one would throw.
void Emit(const Json& j) { std::cout << j.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n"; }

// Returns 2 for bad options and 1 when the world cannot be set up, a game fails to start or
// stalls, or the output could not be written.
int RunSelfplay(const SelfplayOptions& o) {
    GameSetup setup;
    setup.variant = o.variant;
    setup.alternation = o.alternation;
    setup.multipleCapture = o.multiple == "on";
    setup.forfeiture = o.forfeiture == "on";
    std::string error;
    if (!o.seats.empty()) {
        // The seat list goes through the same parser as the game's own setup words, written as
        // "ai=1,3". Only the seats are taken from the result, so the rules set above stay
        // untouched.
        std::vector<std::string> words{"ai=" + o.seats};
        GameSetup parsed;
        if (!ParseSetupOptions(words, parsed, error)) {
            std::fprintf(stderr, "selfplay: --seats must be a comma list such as 1,3\n");
            return 2;
        }
        setup.seats = parsed.aiSeats;
        // A seat named twice is still one seat (so "1,1" is no game), and the trace lists seats in order.
        std::sort(setup.seats.begin(), setup.seats.end());
        // std::unique drops only neighbouring duplicates, hence the sort first: 3,1,3 becomes
        // 1,3,3 and then 1,3.
        setup.seats.erase(std::unique(setup.seats.begin(), setup.seats.end()), setup.seats.end());
    } else if (rules::IsKnownVariant(o.variant)) {
        for (int s = 1; s <= rules::GetInitPositions(o.variant).seatCount; ++s) setup.seats.push_back(s);
    }
    // No seat is left to a person, who could not move in a headless run.
    setup.aiSeats = setup.seats;
    if (!o.level.empty()) {
        GameSetup parsed;
        if (!ParseSetupOptions({"level=" + o.level}, parsed, error)) {
            std::fprintf(stderr, "selfplay: --level must be classic, easy, medium or hard, or per seat such as 1:hard,2:easy\n");
            return 2;
        }
        setup.levels = parsed.levels;
    }
    // Checked after seats, computer seats and levels are all filled in, and before the scene is
    // loaded.
    if (!ValidateSetup(setup, error)) {
        std::fprintf(stderr, "selfplay: %s\n", error.c_str());
        return 2;
    }

    AppOptions options;
    options.headless = true;
    options.seeded = true;
    options.seed = o.seed;
    auto world = CreateAppWorld(options, {}, error);
    if (!world) {
        std::fprintf(stderr, "selfplay: cannot load the scene: %s\n", error.c_str());
        return 1;
    }
    // Opened before the first step and the Instance() look-ups, and kept until the function
    // returns. Declared after the world, it is also closed before the world is destroyed.
    engine::World::Scope scope(*world);
    world->Step(o.dt);  // every component starts
    game::GameController* gc = game::GameController::Instance();
    game::AIController* ai = game::AIController::Instance();
    if (!gc || !ai) {
        std::fprintf(stderr, "selfplay: the scene has no turn engine or computer player\n");
        return 1;
    }
    if (o.policy == "random") ai->SetPolicy(std::make_unique<game::RandomAiPolicy>());
    // Counting positions instead of time keeps a Hard move the same on a slow and a fast machine.
    ai->SetFixedNodes(o.nodes);
    gc->SetSound(false);

    // These three are captured by reference: the listeners read the game number for the trace and
    // set the other two for the loop below.
    int game = 0;
    bool ended = false;
    game::EndEvent end;
    // The rules are read back from the controller, not from the options, so the trace shows what
    // the game is really played with.
    gc->onGameStarted.AddListener([&] {
        if (!o.trace) return;
        Json start = {{"event", "start"},
              {"game", game},
              {"variant", o.variant},
              {"alternation", gc->PlayersTurnAlternation},
              {"multipleCapture", gc->MultiplePieceCaptureAllowed},
              {"forfeiture", gc->PassingPiecesCaptureForfeiture},
              {"seats", setup.seats},
              {"pieces", Pieces(setup.seats)}};
        // Only runs that ask for levels name them, so that the trace of a plain run stays as it was.
        if (!o.level.empty()) {
            Json levels = Json::object();
            // Levels are stored by seat number less one, so seat 3 reads levels[2].
            for (int s : setup.seats) levels[std::to_string(s)] = rules::AiLevelName(setup.levels[static_cast<size_t>(s) - 1]);
            start["levels"] = levels;
        }
        Emit(start);
    });
    gc->onSeatSkipped.AddListener([&](int seat) {
        if (o.trace) Emit({{"event", "skip"}, {"game", game}, {"seat", seat}});
    });
    gc->onMoveMade.AddListener([&](const game::MoveEvent& e) {
        if (!o.trace) return;
        Json legal = Json::array();
        for (auto [id, point] : e.legal) legal.push_back({id, point});
        // Indexed by the numeric value of MoveEvent::Kind, so the order of the names must follow
        // the enum.
        static const char* KINDS[] = {"step", "capture", "forfeit"};
        Emit({{"event", "move"},
              {"game", game},
              {"ply", e.ply},
              {"seat", e.seat},
              {"mustCapture", e.mustCapture},
              {"pieces", Pieces(setup.seats)},
              {"legal", legal},
              {"action", {e.pieceId, e.target}},
              {"kind", KINDS[static_cast<int>(e.kind)]},
              {"captured", e.kind == game::MoveEvent::Kind::Capture ? e.captured : -1},
              {"forfeited", e.kind == game::MoveEvent::Kind::Forfeit ? Json{e.forfeitedSeat, e.forfeitedPieceId} : Json(nullptr)}});
    });
    // The event is copied, since the result and winner are read after the listener has returned.
    gc->onGameEnded.AddListener([&](const game::EndEvent& e) {
        ended = true;
        end = e;
    });
    // An action has played out once the turn is handed on (to the next seat, or to the same piece for
    // a further capture) or the game is over; a game stopped at the ply limit lets its last one finish,
    // so that a capture removes its piece and a game-ending capture is reported as the end it is.
    bool settled = true;
    // A listener of its own, because the tracing one returns early without --trace while the loop
    // needs this flag in every run.
    gc->onMoveMade.AddListener([&](const game::MoveEvent&) { settled = false; });
    gc->onTurnPassed.AddListener([&](int) { settled = true; });

    // Holds only seats that have won, in ascending order, which is also the order of the summary.
    std::map<int, int> wins;
    int draws = 0, limits = 0;
    long totalPlies = 0;
    for (game = 1; game <= o.games; ++game) {
        // Reset before the game is started, so that an end reported from then on belongs to this
        // game.
        ended = false;
        if (!StartSetupGame(*world, setup, error)) {
            std::fprintf(stderr, "selfplay: %s\n", error.c_str());
            return 1;
        }
        // A ply takes the computer's pause and an animation; anything far beyond that is a hang.
        const double stallLimit = 60.0;
        double lastProgress = world->Time().Time();
        int lastPly = gc->Ply();
        settled = true;
        // Below the limit the loop runs until the game ends. With a limit of 1000 it goes on past
        // ply 1000 only while that action is still playing out, and stops once the turn is passed
        // or the same piece has to capture again.
        while (!ended && (gc->Ply() < o.maxPlies || !(settled || gc->mustCapturePiece()))) {
            // The world waits for a search instead of racing its clock past it, so that the
            // run does not depend on how fast the machine thinks.
            if (ai->IsThinking()) {
                // This sleep is real time and steps nothing, so a long search does not count
                // towards the stall limit, which is measured in game time.
                std::this_thread::sleep_for(std::chrono::microseconds(100));
                continue;
            }
            // A fixed step, not the time really elapsed, so the frames of a run do not depend on
            // the load of the machine.
            world->Step(o.dt);
            if (gc->Ply() != lastPly) {
                lastPly = gc->Ply();
                lastProgress = world->Time().Time();
            } else if (world->Time().Time() - lastProgress > stallLimit) {
                // At the default 0.05 seconds a frame this is reached after about 1200 frames
                // without a new ply.
                std::fprintf(stderr, "selfplay: game %d made no move for %.0f seconds of game time\n", game, stallLimit);
                return 1;
            }
        }
        // Read before Clear() below, as are the pieces in the end event.
        int plies = gc->Ply();
        totalPlies += plies;
        // Not ended means that the loop left at the ply limit. The winner stays 0 unless the game
        // was won.
        std::string result = !ended ? "limit" : end.result == game::EndEvent::Result::Draw ? "draw" : "win";
        int winner = ended && end.result == game::EndEvent::Result::Win ? end.winner : 0;
        if (result == "win") ++wins[winner];
        else if (result == "draw") ++draws;
        else ++limits;
        if (o.trace) {
            Emit({{"event", "end"}, {"game", game}, {"plies", plies}, {"result", result}, {"winner", winner},
                  {"pieces", Pieces(setup.seats)}});
        } else if (result == "win") {
            std::printf("game %d: seat %d wins after %d plies\n", game, winner, plies);
        } else {
            std::printf("game %d: %s after %d plies\n", game, result == "draw" ? "draw" : "stopped at the ply limit", plies);
        }
        gc->Clear();
        world->Step(o.dt);
    }
    // With --trace the totals are left out, so that standard output holds nothing but JSON lines.
    if (!o.trace) {
        std::printf("total: %d games, %ld plies;", o.games, totalPlies);
        for (auto [seat, n] : wins) std::printf(" seat %d won %d;", seat, n);
        std::printf(" %d draws; %d stopped at the limit\n", draws, limits);
    }
    return OutputWritten("selfplay") ? 0 : 1;
}

}  // namespace

void RegisterSelfplayCommand(CLI::App& root, int& exitCode) {
    auto o = std::make_shared<SelfplayOptions>();
    CLI::App* cmd = root.add_subcommand("selfplay", "Computer against computer with the real turn engine");
    cmd->add_option("--variant", o->variant, "Game variant (1-5, 11-13)")->required();
    cmd->add_option("--games", o->games, "Number of games")->required()->check(CLI::Range(1, 100000));
    cmd->add_option("--seed", o->seed, "Seed of the world's random numbers, 0 to 18446744073709551615")
        ->required()
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                // The validator only judges the text: an empty answer accepts it, any other is the
                // error message. The parsed value is dropped, as the option converts the text
                // itself.
                uint64_t seed = 0;
                return ParseSeed(text, seed) ? std::string() : "must be a whole number from 0 to 18446744073709551615";
            },
            "SEED"));
    cmd->add_option("--policy", o->policy, "Move choice: ai (the computer player's rule) or random")
        ->check(CLI::IsMember({"ai", "random"}));
    cmd->add_option("--max-plies", o->maxPlies, "Stop a game after this many actions")->check(CLI::Range(1, 1000000));
    cmd->add_option("--alternation", o->alternation, "Turn order mode 0, 1 or 2")->check(CLI::Range(0, 2));
    cmd->add_option("--multiple-capture", o->multiple, "on|off")->check(CLI::IsMember({"on", "off"}));
    cmd->add_option("--forfeiture", o->forfeiture, "on|off")->check(CLI::IsMember({"on", "off"}));
    cmd->add_option("--seats", o->seats, "Playing seats, e.g. 1,3 (default: every seat)");
    cmd->add_flag("--trace", o->trace, "JSON Lines trace of every event");
    // NaN compares false with both bounds, so a range test alone cannot be relied on to refuse it;
    // the finite check comes first.
    cmd->add_option("--dt", o->dt, "Game seconds per frame")->check(FiniteNumber())->check(CLI::Range(0.001f, 0.25f));
    cmd->add_option("--level", o->level, "Computer level of every seat (classic, easy, medium, hard) or per seat, e.g. 1:hard,2:easy");
    cmd->add_option("--nodes", o->nodes, "Positions a Hard move searches")
        ->check(CLI::Range(uint64_t{1000}, uint64_t{100000000}))
        ->capture_default_str();
    // The callback owns a share of the options, which the parser fills after this function has
    // returned. exitCode is held by reference and must outlive the parsing.
    cmd->callback([o, &exitCode] { exitCode = RunSelfplay(*o); });
}

}  // namespace app
