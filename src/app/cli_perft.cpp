// dotjump-cli perft: counts the action sequences of each length from a variant's start, the
// everyday check that the rules core generates and applies moves as it should.
//
// What is counted (see rules/Game.h): an action is one choice of the seat to move, a distinct
// (piece id, target point) pair from its step targets and landing points, only the capturing
// piece's landings during a further capture. Seats without a legal action are passed over and
// that is no action. The game ends when at most one seat is left playing and not finished (a seat
// finishes when it loses its last piece, by capture or by forfeiture) or when no such seat has a
// legal action; an ended game has no further sequences.
//
// Choices where the game itself leaves the count open:
// - A step chosen while forfeiture applies is not made (a piece is forfeited instead), but each
//   such step target still counts as its own action, since the seat chose it.
// - "nodes" is the sum of the counts of all depths, that is every sequence of length 1 to D; the
//   last depth is counted from the action lists without playing them, as bulk perft does.
// - With --divide, one line "piece P -> T: N" per first action (N sequences of the full depth
//   that begin with it) and then "actions K total N"; the total equals the last depth's count.
// - Only alternation modes 0, 1 and 2 are accepted (the game maps every other value onto 0).
#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/CliChecks.h"
#include "app/CliCommands.h"
#include "rules/Game.h"

namespace app {
namespace {

struct PerftArguments {
    int variant = 0;
    int depth = 0;
    int alternation = rules::ALTERNATION_ASCENDING;
    std::string multipleCapture = "on";
    std::string forfeiture = "off";
    std::string seats;
    bool seatsGiven = false;  // without --seats every seat of the variant plays
    bool divide = false;
};

// The count under each first action, in the order the rules core lists them, then their sum:
// the first thing to compare when two perft counts disagree.
void PrintDivide(const rules::Game& game, int depth) {
    rules::ActionList actions;
    game.GetActions(actions);
    uint64_t total = 0;
    for (const rules::Action& action : actions) {
        rules::Game child = game;
        child.Apply(action);
        uint64_t count = depth == 1 ? 1 : rules::Perft(child, depth - 1).counts[depth - 1];
        total += count;
        std::printf("piece %d -> %d: %llu\n", action.pieceId, action.target,
                    static_cast<unsigned long long>(count));
    }
    std::printf("actions %d total %llu\n", actions.Size(), static_cast<unsigned long long>(total));
}

bool ParseSwitch(const std::string& text, const char* option, bool& value) {
    if (text == "on") {
        value = true;
        return true;
    }
    if (text == "off") {
        value = false;
        return true;
    }
    std::cerr << "perft: " << option << " must be on or off, not \"" << text << "\"\n";
    return false;
}

// A comma-separated list of distinct seat numbers of the variant, at least two of them.
bool ParseSeats(const std::string& text, int seatCount, rules::SeatMask& seats) {
    seats = 0;
    std::stringstream stream(text);
    std::string item;
    int count = 0;
    bool trailingComma = !text.empty() && text.back() == ',';
    while (std::getline(stream, item, ',')) {
        bool digits = !item.empty() && item.size() <= 2;
        for (char c : item) digits = digits && c >= '0' && c <= '9';
        if (!digits) {
            std::cerr << "perft: --seats must be a comma-separated list of seat numbers, not \"" << text
                      << "\"\n";
            return false;
        }
        int seat = std::stoi(item);
        if (seat < 1 || seat > seatCount) {
            std::cerr << "perft: seat " << seat << " is not a seat of this variant (1 to " << seatCount
                      << ")\n";
            return false;
        }
        if (seats & rules::SeatBit(seat)) {
            std::cerr << "perft: seat " << seat << " is listed twice in --seats\n";
            return false;
        }
        seats |= rules::SeatBit(seat);
        ++count;
    }
    if (trailingComma || count == 0) {
        std::cerr << "perft: --seats must be a comma-separated list of seat numbers, not \"" << text
                  << "\"\n";
        return false;
    }
    if (count < 2) {
        std::cerr << "perft: at least 2 seats must play\n";
        return false;
    }
    return true;
}

int RunPerft(const PerftArguments& args) {
    if (!rules::IsKnownVariant(args.variant)) {
        std::cerr << "perft: unknown variant " << args.variant << " (known: 1, 2, 3, 4, 5, 11, 12, 13)\n";
        return 2;
    }
    if (args.depth < 1 || args.depth > rules::MAX_PERFT_DEPTH) {
        std::cerr << "perft: depth must be between 1 and " << rules::MAX_PERFT_DEPTH << ", not " << args.depth
                  << "\n";
        return 2;
    }
    if (args.alternation < 0 || args.alternation > 2) {
        std::cerr << "perft: alternation must be 0 (opposite seats), 1 (ascending) or 2 (descending), not "
                  << args.alternation << "\n";
        return 2;
    }
    rules::RuleOptions options;
    options.alternation = args.alternation;
    if (!ParseSwitch(args.multipleCapture, "--multiple-capture", options.multipleCapture)) return 2;
    if (!ParseSwitch(args.forfeiture, "--forfeiture", options.forfeiture)) return 2;
    int seatCount = rules::GetInitPositions(args.variant).seatCount;
    rules::SeatMask seats = rules::AllSeats(seatCount);
    if (args.seatsGiven && !ParseSeats(args.seats, seatCount, seats)) return 2;

    rules::Game game = rules::Game::Start(args.variant, seats, options);
    if (args.divide) {
        PrintDivide(game, args.depth);
        return 0;
    }
    auto started = std::chrono::steady_clock::now();
    rules::PerftResult result = rules::Perft(game, args.depth);
    auto elapsed = std::chrono::steady_clock::now() - started;

    for (int k = 1; k <= args.depth; ++k)
        std::printf("depth %d: %llu\n", k, static_cast<unsigned long long>(result.counts[k]));
    double seconds = std::chrono::duration<double>(elapsed).count();
    double nps = seconds > 0 ? static_cast<double>(result.nodes) / seconds : 0.0;
    std::printf("nodes %llu time %.3f nps %.0f\n", static_cast<unsigned long long>(result.nodes), seconds,
                nps);
    return OutputWritten("perft") ? 0 : 1;
}

}  // namespace

void RegisterPerftCommand(CLI::App& root, int& exitCode) {
    auto args = std::make_shared<PerftArguments>();
    CLI::App* perft =
        root.add_subcommand("perft", "Count the action sequences of each length from a variant's start");
    perft->add_option("--variant", args->variant, "Game variant: 1-5 (two seats), 11-13 (four seats)")
        ->required();
    perft->add_option("--depth", args->depth, "Longest sequence to count (1 to 20)")->required();
    perft
        ->add_option("--alternation", args->alternation,
                     "Turn order: 0 opposite seats, 1 ascending, 2 descending")
        ->capture_default_str();
    perft
        ->add_option("--multiple-capture", args->multipleCapture,
                     "A capturing piece goes on capturing: on|off")
        ->capture_default_str();
    perft
        ->add_option("--forfeiture", args->forfeiture,
                     "A step while a capture was possible forfeits a piece: on|off")
        ->capture_default_str();
    CLI::Option* seats = perft->add_option("--seats", args->seats,
                                           "Seats that play, e.g. 1,3 (default: every seat of the variant)");
    perft->add_flag("--divide", args->divide, "Print the count under each first action instead");
    perft->callback([args, seats, &exitCode]() {
        args->seatsGiven = seats->count() > 0;
        exitCode = RunPerft(*args);
    });
}

}  // namespace app
