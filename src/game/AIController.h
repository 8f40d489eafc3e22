#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Random.h"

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
class AIController : public engine::Component {
public:
    static AIController* Instance();

    void AI();
    engine::Routine AIMove(bool delayed);
    bool AIMovePiece();
    void Clear();

    void SetPolicy(std::unique_ptr<IAiPolicy> policy) { mPolicy = std::move(policy); }

    void Awake() override;
    void OnDestroy() override;

private:
    std::unique_ptr<IAiPolicy> mPolicy = std::make_unique<RuleAiPolicy>();
};

}  // namespace game
