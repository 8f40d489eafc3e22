#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "rules/BoardTables.h"
#include "rules/MoveGen.h"

namespace game {

class Piece;

// One seat of the active board: its settings for the game, its pieces, and every rule question
// about them, answered by the rules core from the pieces' current state.
class Player : public engine::Component {
public:
    int id = 0;
    int colorIndex = 0;
    engine::Color color{1, 1, 1, 1};
    std::vector<Piece*> pieces;
    bool isAI = false;
    std::string playerName;
    bool hasFinished = false;
    int finishedAs = 0;

    bool isPlaying() const { return mIsPlaying; }
    void SetIsPlaying(bool playing);
    int remainingPiecesCount() const;

    void Init();
    void Clear();
    void InitPieces();
    const rules::NeighbourTable& GetPossibleMoves() const;
    const rules::InitLayout& GetInitPositions() const;

    // The rule questions; each recomputes from the pieces as they are now.
    std::vector<int> GetMovePositions(const Piece& piece) const;
    // Captures in direction-index order as (captured point, landing point), one per landing point.
    std::vector<rules::Capture> GetCapturePositions(const Piece& piece) const;
    std::vector<int> GetAllPossiblePositions(const Piece& piece) const;
    bool IsAnyMovePossible() const;
    Piece* GetPieceWhichCanCapture() const;
    Piece* GetPieceById(int pieceId) const;
    bool HasPieceOnPosition(int position) const;
    engine::Vector3 GetMoveWorldPosition(int position) const;

    void MovePiece(Piece& piece, int position);
    void OnPieceCaptured(int position, bool sound);
    void ForfeiturePiece(Piece& piece);
    void SetFinished(int order);

    void Awake() override;

private:
    rules::Position Snapshot() const;
    bool mIsPlaying = false;
};

}  // namespace game
