#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "rules/Search.h"

namespace game {

class GameController;
class Player;

// One move of the seat to play: which piece goes where.
struct AiMove {
    int pieceId = 0;
    int target = -1;
};

// How the computer player picks a move; the rule of the game is the default.
class IAiPolicy {
public:
    virtual ~IAiPolicy() = default;
    // Picks a move of `seat` (during a further capture, of its mandatory piece only); false if none.
    virtual bool Choose(const Player& seat, const GameController& game, engine::Random& rng, AiMove& out) = 0;
};

// Captures whenever possible, with the first capable piece in id order; otherwise any step, at random.
class RuleAiPolicy : public IAiPolicy {
public:
    bool Choose(const Player& seat, const GameController& game, engine::Random& rng, AiMove& out) override;
};

// Any legal action, each equally likely (steps and landings alike); for testing the turn engine.
class RandomAiPolicy : public IAiPolicy {
public:
    bool Choose(const Player& seat, const GameController& game, engine::Random& rng, AiMove& out) override;
};

// Plays the computer seats: after a fixed pause it makes one move through the turn engine.
//
// Each seat has a level. Classic is the game's own rule (the policy above) and the default. The
// other levels search: the search starts on a worker thread when the turn is handed over, runs
// during the pause, and its action is checked against the seat's legal actions and made in a
// frame of the main thread. The pause stays the least time a move takes; a longer search keeps
// the frames going, and leaving the game (Clear) stops and joins it.
//
// Seat setup: the level of seat n of an N-seat variant is stored under
// "game_setup_N_player_n_ai_level" as the level's number (0 Classic, 1 Easy, 2 Medium, 3 Hard);
// a missing or bad value plays Classic. A screen reads and writes it with LoadSeatLevel and
// StoreSeatLevel, shows LevelName, and hands the choice to the game with SetSeatLevel.
class AIController : public engine::Component {
public:
    // Deployment setting: the longest a Hard move may think in the game, in seconds (0.05 to 30).
    static constexpr const char* SETTING_THINK_SECONDS = "ai_think_seconds";

    AIController();
    ~AIController() override;
    static AIController* Instance();

    void AI();
    engine::Routine AIMove(bool delayed);
    bool AIMovePiece();
    void Clear();

    void SetPolicy(std::unique_ptr<IAiPolicy> policy) { mPolicy = std::move(policy); }

    // The level of seat 1 to 4 in the coming games; other seats are ignored and read Classic.
    void SetSeatLevel(int seat, rules::AiLevel level);
    rules::AiLevel SeatLevel(int seat) const;
    // Search by a fixed number of positions instead of the clock, so that a run repeats (0: clock).
    void SetFixedNodes(uint64_t nodes) { mFixedNodes = nodes; }
    // A search is running on the worker thread (its action is not known yet).
    bool IsThinking() const;

    // The seat setup's level control.
    static std::string SeatLevelKey(int seatCount, int seat);
    static rules::AiLevel LoadSeatLevel(int seatCount, int seat);
    static void StoreSeatLevel(int seatCount, int seat, rules::AiLevel level);
    static const char* LevelName(rules::AiLevel level) { return rules::AiLevelName(level); }
    static constexpr int LevelCount() { return rules::AI_LEVEL_COUNT; }
    // The level after `level` in the order Classic, Easy, Medium, Hard, then Classic again.
    static rules::AiLevel NextLevel(rules::AiLevel level);

    void Awake() override;
    void OnDestroy() override;

private:
    struct Thought;
    // Starts the search for the seat to move; false when the seat plays Classic or the scene's
    // state cannot be read as a game.
    bool StartThinking();
    void StopThinking();
    bool MakeThoughtMove();

    std::unique_ptr<IAiPolicy> mPolicy = std::make_unique<RuleAiPolicy>();
    std::array<rules::AiLevel, rules::MAX_SEATS + 1> mSeatLevels{};
    uint64_t mFixedNodes = 0;
    std::unique_ptr<Thought> mThinking;
    // Used by one search at a time, on the worker thread; kept between moves for its table.
    std::unique_ptr<rules::Searcher> mSearcher;
    // States of the current game met at the computer's turns and after its moves, so that a
    // search does not walk round in circles; `mHistoryPly` tells a new game from the last.
    std::vector<uint64_t> mHistory;
    int mHistoryPly = -1;
};

}  // namespace game
