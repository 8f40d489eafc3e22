#include "game/AIController.h"

#include <vector>

#include "engine/World.h"
#include "game/GameController.h"
#include "game/GameSettings.h"
#include "game/Piece.h"
#include "game/Player.h"
#include "services/Error.h"

namespace game {

namespace {
// The pieces the seat may move now: only the mandatory one during a further capture.
std::vector<const Piece*> Candidates(const Player& seat, const GameController& game) {
    std::vector<const Piece*> out;
    for (const Piece* p : seat.pieces) {
        if (!p || !p->active) continue;
        if (game.mustCapturePiece() && p->id != game.MandatoryPieceId()) continue;
        out.push_back(p);
    }
    return out;
}

int Draw(engine::Random& rng, size_t n) { return n > 1 ? rng.Range(0, static_cast<int>(n)) : 0; }
}  // namespace

bool RuleAiPolicy::Choose(const Player& seat, const GameController& game, engine::Random& rng, AiMove& out) {
    std::vector<AiMove> steps;
    for (const Piece* p : Candidates(seat, game)) {
        std::vector<rules::Capture> captures = seat.GetCapturePositions(*p);
        if (!captures.empty()) {
            const rules::Capture& c = captures[static_cast<size_t>(Draw(rng, captures.size()))];
            out = {p->id, c.landing};
            return true;
        }
        for (int target : seat.GetMovePositions(*p)) steps.push_back({p->id, target});
    }
    if (steps.empty()) return false;
    out = steps[static_cast<size_t>(Draw(rng, steps.size()))];
    return true;
}

bool RandomAiPolicy::Choose(const Player& seat, const GameController& game, engine::Random& rng, AiMove& out) {
    std::vector<AiMove> all;
    for (const Piece* p : Candidates(seat, game)) {
        if (game.mustCapturePiece()) {
            for (const rules::Capture& c : seat.GetCapturePositions(*p)) all.push_back({p->id, c.landing});
        } else {
            for (int target : seat.GetAllPossiblePositions(*p)) {
                bool seen = false;
                for (const AiMove& m : all) seen |= m.pieceId == p->id && m.target == target;
                if (!seen) all.push_back({p->id, target});
            }
        }
    }
    if (all.empty()) return false;
    out = all[static_cast<size_t>(Draw(rng, all.size()))];
    return true;
}

AIController* AIController::Instance() { return engine::InstanceOf<AIController>(); }
void AIController::Awake() { GetWorld().SetInstance(this); }
void AIController::OnDestroy() { GetWorld().ClearInstance(this); }

void AIController::AI() {
    GameController* gc = GameController::Instance();
    if (!gc || !gc->AIMoveEnabled()) {
        services::Error("AIController", "AI", "ai-move-not-enabled");
        return;
    }
    StartCoroutine(AIMove(true));
}

engine::Routine AIController::AIMove(bool delayed) {
    if (delayed) co_await engine::Wait::Seconds(GameController::AI_DELAY * GameSettings::DurationScale(true));
    if (!AIMovePiece()) services::Error("AIController", "AIMove", "no-move-possible");
}

bool AIController::AIMovePiece() {
    GameController* gc = GameController::Instance();
    Player* seat = gc ? gc->CurrentPlayer() : nullptr;
    if (!seat || !mPolicy) return false;
    AiMove move;
    if (!mPolicy->Choose(*seat, *gc, GetWorld().Rng(), move)) return false;
    Piece* piece = seat->GetPieceById(move.pieceId);
    if (!piece) return false;
    gc->MovePiece(*piece, move.target);
    return true;
}

void AIController::Clear() { StopAllCoroutines(); }

}  // namespace game
