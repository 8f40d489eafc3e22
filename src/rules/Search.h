#pragma once

// The computer player's search: iterative deepening alpha-beta over the rules core's own actions,
// so that it can only ever choose a legal action and honours every rule option as the game does.
//
// - Four seats: a paranoid search. The seat searching maximises its score and every other seat is
//   taken to minimise it. That keeps alpha-beta's pruning (max-n prunes almost nothing and would
//   see far less deep in the same time), and assuming that everyone plays against the computer is
//   the safe assumption against people.
// - A further capture by the same piece keeps the turn and costs no depth: a chain is one move.
// - At the horizon, a quiescence search follows captures (and must-capture chains) to the end.
// - A transposition table keyed by Zobrist hashes of the pieces, the seat to move, the piece that
//   must capture again and the searching seat; captures are tried first, then the steps that
//   caused cut-offs before (history).
// - Limits: depth, nodes and wall-clock time, and a stop flag another thread may set. The nodes
//   limit makes a search repeatable (matches and self-play use it); time serves the game.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "rules/Evaluation.h"
#include "rules/Game.h"

namespace rules {

// The computer player's levels; Classic is the game's own simple rule and the default.
enum class AiLevel : int { Classic = 0, Easy = 1, Medium = 2, Hard = 3 };
inline constexpr int AI_LEVEL_COUNT = 4;

// "Classic", "Easy", "Medium", "Hard".
const char* AiLevelName(AiLevel level);
// A level by its name in any letter case or its number 0 to 3; false for anything else.
bool ParseAiLevel(const std::string& text, AiLevel& level);
// Any stored number: 0 to 3 are the levels, anything else plays Classic.
AiLevel AiLevelFromInt(int value);

struct SearchLimits {
    int maxDepth = 64;
    uint64_t maxNodes = 0;    // 0: no limit
    double maxSeconds = 0.0;  // 0: no limit
    bool quiescence = true;
    int noise = 0;      // root scores are blurred by up to this much, for the weaker levels
    uint64_t seed = 1;  // for the noise
    EvalWeights weights;
    // States the game has been in (PositionKey). A root action that leads back to one of them
    // scores `contempt` less unless it loses anyway: walking round in circles never wins a game.
    const std::vector<uint64_t>* history = nullptr;
    int contempt = 30;
    // Seats on the searching seat's side, as a match between levels deals them out: they are taken
    // to play for it, the side's pieces count together, and the side is done when all of its seats
    // are or wins when no other seat is left. 0 in the game, where every seat plays for itself.
    SeatMask partners = 0;
};

// A key of the state for the history of a game: the pieces, the seat to move and the piece that
// must capture again.
uint64_t PositionKey(const Game& game);

struct SearchResult {
    bool found = false;  // false only when the game is over or the seat has no action
    Action best;
    int score = 0;
    int depth = 0;  // the deepest iteration completed
    uint64_t nodes = 0;
};

// The limits of a level. Hard searches until `hardSeconds` (if not 0) or `hardNodes` (if not 0).
SearchLimits LimitsForLevel(AiLevel level, double hardSeconds, uint64_t hardNodes, uint64_t seed);

class Searcher {
public:
    // A table of 2^tableBits entries (16 bytes each).
    explicit Searcher(int tableBits = 18);

    // The best action of the seat to move. `stop` (optional) ends the search early from another
    // thread; the best action found so far is returned.
    SearchResult Search(const Game& game, const SearchLimits& limits,
                        const std::atomic<bool>* stop = nullptr);
    void ClearTable();

private:
    struct Entry {
        uint64_t key = 0;
        int16_t score = 0;
        int8_t depth = -1;
        uint8_t bound = 0;
        Action move;
        int16_t pad = 0;
    };

    int AlphaBeta(const Game& game, int depth, int alpha, int beta, int ply);
    int Quiesce(const Game& game, int alpha, int beta, int ply, int qply);
    // A finished game, or a side without seats or without opponents left.
    bool IsDecided(const Game& game) const;
    int Terminal(const Game& game, int ply) const;
    uint64_t Key(const Game& game) const;
    bool OutOfBudget();
    void Order(const Game& game, ActionList& actions, Action first, int* scores) const;

    std::vector<Entry> mTable;
    uint64_t mMask = 0;
    int mRoot = 0;
    SeatMask mSide = 0;  // the searching seat and its partners
    uint64_t mNodes = 0;
    bool mAborted = false;
    SearchLimits mLimits;
    const std::atomic<bool>* mStop = nullptr;
    std::chrono::steady_clock::time_point mDeadline;
    bool mHasDeadline = false;
    int mHistory[MAX_POINTS][MAX_POINTS] = {};
};

// The game's own rule: the first piece in id order that can capture takes one of its captures at
// random; otherwise a random step, each step target of each piece equally likely (a target listed
// twice on the 33-point board twice as likely). False when the seat has no action.
bool ChooseClassic(const Game& game, std::mt19937_64& random, Action& out);

}  // namespace rules
