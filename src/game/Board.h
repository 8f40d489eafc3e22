#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "rules/Position.h"

namespace engine {
class GameObject;
}

namespace game {

class Player;

// The active board: one child object per variant ("Board1" … "Board13"), each with its seats
// ("Players"), its points ("Dots") and its picture ("Lines").
class Board : public engine::Component {
public:
    static Board* Instance();

    void SetBoard(int boardId);
    int PlayersCount() const;
    Player* GetPlayer(int playerId) const;
    void Init();
    void Clear();
    engine::GameObject* GetDotObject(int position) const;
    engine::Vector3 GetDotWorldPosition(int position) const;
    void SetLineColor(engine::Color color);
    int DotCount() const;
    engine::GameObject* ActiveBoard() const { return mBoard; }

    // The rules' view of the board now: who plays and where every active piece stands, on the
    // table of the current variant. Built afresh on every call, so no rule answer is ever stale.
    rules::Position Snapshot(int currentSeat) const;

    void Awake() override;
    void OnDestroy() override;

private:
    engine::GameObject* mBoard = nullptr;
    engine::GameObject* mPlayers = nullptr;
    engine::GameObject* mDots = nullptr;
    engine::GameObject* mLines = nullptr;
};

}  // namespace game
