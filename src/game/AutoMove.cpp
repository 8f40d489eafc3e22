/*
 * Plays a forced move for the current seat. Each frame Update compares the turn state with the
 * decision it last saw; a new one restarts the wait and asks OnlyAction once whether a lone action
 * exists. When the delay has run out the question is asked again, and the answer goes to
 * GameController::MovePiece.
 */
#include "game/AutoMove.h"

#include <algorithm>
#include <vector>

#include "engine/core/World.h"
#include "game/GameController.h"
#include "game/GameSettings.h"
#include "game/Piece.h"
#include "game/Player.h"

namespace game {

// The outputs are written at the first action found and the search stops at the second, so they
// mean something only when this returns true.
bool AutoMove::OnlyAction(int& pieceId, int& target) {
    GameController* gc = GameController::Instance();
    Player* seat = gc ? gc->CurrentPlayer() : nullptr;
    if (!seat) return false;
    int found = 0;
    for (const Piece* p : seat->pieces) {
        if (!p || !p->active || (gc->mustCapturePiece() && p->id != gc->MandatoryPieceId())) continue;
        std::vector<int> targets;
        if (gc->mustCapturePiece())
            for (const rules::Capture& c : seat->GetCapturePositions(*p)) targets.push_back(c.landing);
        else
            targets = seat->GetAllPossiblePositions(*p);
        // Two captures may land on the same point; landings {12, 12} shrink to {12} and count as
        // one action.
        std::sort(targets.begin(), targets.end());
        targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
        for (int t : targets) {
            if (++found > 1) return false;
            pieceId = p->id;
            target = t;
        }
    }
    return found == 1;
}

void AutoMove::Start() {
    // A new game starts its plies from 0 again: what was watched in the last one is forgotten.
    if (GameController* gc = GameController::Instance()) mStartListener = gc->onGameStarted.AddListener([this] {
        // The default ply of -1 matches no ply counted from 0, so the first decision is seen as
        // new.
        mWatched = {};
        mPending = false;
    });
}

void AutoMove::OnDestroy() {
    if (GameController* gc = GameController::Instance(); gc && mStartListener) gc->onGameStarted.RemoveListener(mStartListener);
}

void AutoMove::Update() {
    GameController* gc = GameController::Instance();
    if (!gc || gc->gameState != GameState::Running || !gc->MoveEnabled() || gc->IgnoreInput) {
        mPending = false;
        return;
    }
    Key now{gc->Ply(), gc->currentPlayerId, gc->mustCapturePiece()};
    if (!(now == mWatched)) {
        mWatched = now;
        mWaited = 0;
        int piece = 0, target = -1;
        mPending = GameSettings::AutoMove() && OnlyAction(piece, target);
        return;
    }
    if (!mPending) return;
    mWaited += GetWorld().Time().DeltaTime();
    if (mWaited < GameSettings::AUTO_MOVE_DELAY) return;
    // Cleared before the move is tried, so one decision is played at most once.
    mPending = false;
    int pieceId = 0, target = -1;
    Player* seat = gc->CurrentPlayer();
    if (!seat || !OnlyAction(pieceId, target)) return;
    Piece* piece = seat->GetPieceById(pieceId);
    if (!piece) return;
    // The player may have picked the piece up meanwhile: its highlights go as after a tap.
    gc->CancelCurrentDotsHighlight();
    gc->currentDotsPositions.clear();
    if (gc->currentPiece) gc->CancelPieceHighlight(*gc->currentPiece);
    gc->currentPiece = nullptr;
    gc->MovePiece(*piece, target);
}

}  // namespace game
