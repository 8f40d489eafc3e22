#pragma once

#include <vector>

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
    engine::Color LineColor() const { return mLineColor; }
    int DotCount() const;

    // The marks of the last move: a ring on the point it left and one round the point it reached.
    // They stay until the next move, when they fade out as that move's marks appear.
    void MarkMove(int from, int to);
    void ClearMoveMarks();
    static constexpr float MOVE_MARK_FADE = 0.4f;  // seconds
    // The point a mark of the last move is on (-1 for none), to = false for where it came from.
    int MoveMarkPoint(bool to) const;
    // The diameter pieces have on this board: their scene size, smaller where points lie closer.
    float PieceDiameter() const { return mPieceDiameter; }
    // The ring round the point a move reached is this share of a piece's diameter across; how far
    // it reaches from its point is what the board's framing leaves round the outermost points.
    static constexpr float TO_MARK_SHARE = 1.34f;
    float MarkReach() const { return mPieceDiameter * TO_MARK_SHARE / 2; }
    engine::GameObject* ActiveBoard() const { return mBoard; }

    // The rules' view of the board now: who plays and where every active piece stands, on the
    // table of the current variant. Built afresh on every call, so no rule answer is ever stale.
    rules::Position Snapshot(int currentSeat) const;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    // The surface takes the colours the board has now, whoever changed them.
    void LateUpdate() override;

private:
    // The surface under the lines: the points' outline, rounded and widened, in the board's colours.
    void BuildSurface();
    // Pieces a little smaller than the closest two points' distance, so that they never touch.
    void FitPieces();
    // The marks of the points a piece can reach: larger, with a dark edge that flashes with them.
    void StyleTargets();
    struct MoveMark {
        engine::GameObject* from = nullptr;
        engine::GameObject* to = nullptr;
        int fromPoint = -1, toPoint = -1;
        float alpha = 0;
        bool fading = false;
    };
    void ShowMark(MoveMark& m) const;
    MoveMark mMarks[2];
    int mCurrentMark = 0;
    engine::GameObject* mSurface = nullptr;
    engine::Color mLineColor{1, 1, 1, 1};
    float mPieceDiameter = 7;
    float mClosestGap = 9;  // between two points of the board
    float mSceneDiameter = 0;  // as the scene made the pieces, found on the first board set
    engine::GameObject* mBoard = nullptr;
    engine::GameObject* mPlayers = nullptr;
    engine::GameObject* mDots = nullptr;
    engine::GameObject* mLines = nullptr;
};

}  // namespace game
