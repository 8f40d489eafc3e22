// Speed of the rules core: perft from each variant's start, and move generation over positions
// taken from played games. Both report nodes (positions) per second as "nps".
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "rules/Game.h"
#include "rules/Search.h"

namespace {

// Starts a game with every seat of the variant taken and default rule options, so the benchmarks
// below differ only in the variant they are given.
rules::Game StartOf(int variant) {
    int seats = rules::GetInitPositions(variant).seatCount;
    return rules::Game::Start(variant, rules::AllSeats(seats), rules::RuleOptions{});
}

// The two ranges come from the Args pairs below: {3, 5} counts variant 3 to depth 5. The start
// position is built once before the timed loop, so only Perft itself is measured.
void BM_Perft(benchmark::State& state) {
    const int variant = static_cast<int>(state.range(0));
    const int depth = static_cast<int>(state.range(1));
    rules::Game game = StartOf(variant);
    uint64_t nodes = 0;
    for (auto _ : state) {
        rules::PerftResult result = rules::Perft(game, depth);
        benchmark::DoNotOptimize(result.nodes);
        nodes += result.nodes;
    }
    // The count is summed over all iterations and kIsRate divides it by the measured time, so the
    // figure does not depend on how many iterations were run.
    state.counters["nps"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}

// Depths chosen for some tens of milliseconds per run.
BENCHMARK(BM_Perft)
    ->ArgNames({"variant", "depth"})
    ->Args({1, 6})
    ->Args({2, 6})
    ->Args({3, 5})
    ->Args({4, 6})
    ->Args({5, 6})
    ->Args({11, 7})
    ->Args({12, 7})
    ->Args({13, 9})
    ->Unit(benchmark::kMillisecond);

// Positions met in random games of the variant (captures preferred, so that openings, middle
// games and endings all appear), the same ones on every run.
std::vector<rules::Game> SamplePositions(int variant, int count) {
    // Each variant gets its own fixed seed, 1237 for variant 3. The standard fixes the output of
    // mt19937, so the workload stays comparable from one run to the next.
    std::mt19937 random(1234u + static_cast<unsigned>(variant));
    std::vector<rules::Game> positions;
    rules::ActionList actions;
    // A new game starts whenever one ends or reaches 300 plies. With a count of 1024 that takes at
    // least four games, and the ply limit keeps one endless game from filling the whole sample.
    while (static_cast<int>(positions.size()) < count) {
        rules::Game game = StartOf(variant);
        for (int ply = 0; ply < 300 && !game.IsOver() && static_cast<int>(positions.size()) < count; ++ply) {
            // Stored before the action is played, so start positions are included and finished
            // games are not. The modulo below, and actions[0] in BM_ApplyAction, rely on an
            // unfinished game having at least one action.
            positions.push_back(game);
            game.GetActions(actions);
            rules::Action chosen =
                actions[static_cast<int>(random() % static_cast<unsigned>(actions.Size()))];
            // Each capture replaces the choice with a chance of one half, and the last one
            // accepted wins. With three captures available, one of them is taken in at least 7 of
            // 8 cases. The coin is tossed before the capture test, so every action uses up one
            // random number; swapping the two conditions would change all the sampled games.
            for (const rules::Action& action : actions) {
                if (random() % 2 == 0 &&
                    rules::FindCapturedPoint(game.GetPosition(), game.CurrentSeat(), action.pieceId,
                                             action.target) != rules::NO_POINT) {
                    chosen = action;
                }
            }
            game.Apply(chosen);
        }
    }
    return positions;
}

void BM_MoveGeneration(benchmark::State& state) {
    const int variant = static_cast<int>(state.range(0));
    // Sampling happens outside the timed loop. One iteration then generates the actions of all
    // 1024 positions, reusing a single list.
    const std::vector<rules::Game> positions = SamplePositions(variant, 1024);
    rules::ActionList actions;
    uint64_t nodes = 0;
    uint64_t generated = 0;
    for (auto _ : state) {
        for (const rules::Game& game : positions) {
            game.GetActions(actions);
            generated += static_cast<uint64_t>(actions.Size());
            benchmark::DoNotOptimize(actions);
        }
        nodes += positions.size();
    }
    state.counters["nps"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
    // Actions per second stands beside positions per second because positions differ in how many
    // actions they offer.
    state.counters["actions"] =
        benchmark::Counter(static_cast<double>(generated), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_MoveGeneration)
    ->ArgName("variant")
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Arg(5)
    ->Arg(11)
    ->Arg(12)
    ->Arg(13);

// Playing one action on a copy, as a search does at every node.
void BM_ApplyAction(benchmark::State& state) {
    const int variant = static_cast<int>(state.range(0));
    const std::vector<rules::Game> positions = SamplePositions(variant, 1024);
    // The action for each position is found beforehand, with the same index in both vectors, so
    // the timed loop holds only the copy and Apply.
    std::vector<rules::Action> firstActions;
    rules::ActionList actions;
    for (const rules::Game& game : positions) {
        game.GetActions(actions);
        firstActions.push_back(actions[0]);
    }
    uint64_t nodes = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < positions.size(); ++i) {
            // Apply changes the game it is called on, so a fresh copy keeps the sample intact for
            // the next iteration. The cost of copying is part of the result.
            rules::Game child = positions[i];
            benchmark::DoNotOptimize(child.Apply(firstActions[i]));
        }
        nodes += positions.size();
    }
    state.counters["nps"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_ApplyAction)->ArgName("variant")->Arg(1)->Arg(3)->Arg(5)->Arg(11)->Arg(13);

// The Hard level's search: positions visited per second over states of played games.
void BM_Search(benchmark::State& state) {
    const int variant = static_cast<int>(state.range(0));
    const std::vector<rules::Game> positions = SamplePositions(variant, 16);
    // One searcher serves all positions and iterations, which keeps its construction out of the
    // timing.
    rules::Searcher searcher(18);
    uint64_t nodes = 0;
    for (auto _ : state) {
        for (const rules::Game& game : positions) {
            rules::SearchResult result =
                searcher.Search(game, rules::LimitsForLevel(rules::AiLevel::Hard, 0.0, 20000, 1));
            benchmark::DoNotOptimize(result.best);
            // These are the nodes the search itself reports, not the 16 sampled positions, so this
            // rate is not comparable with that of move generation.
            nodes += result.nodes;
        }
    }
    state.counters["nps"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_Search)->ArgName("variant")->Arg(1)->Arg(3)->Arg(5)->Arg(11)->Arg(13)->Unit(
    benchmark::kMillisecond);

}  // namespace
