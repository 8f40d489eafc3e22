/*
 * Saves positions as undo points and writes them back to the board, either from that list or from
 * a rules::Game. Each point is keyed by its ply. Undo drops the points not older than the present
 * ply, restores the last one left and leaves UndoSlide to move the pieces and reopen input.
 * ResumeAt sets the pieces down at once, gives the turn to a person or the computer, and starts a
 * new undo list.
 */
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/AIController.h"
#include "game/Board.h"
#include "game/GameController.h"
#include "game/Piece.h"
#include "game/Player.h"

namespace game {

bool GameController::UndoOffered() const {
    if (gameType != GameType::Singleplayer) return false;
    Board* b = GetWorld().GetInstance<Board>();
    for (int s = 1; b && s <= b->PlayersCount(); ++s)
        if (Player* p = b->GetPlayer(s); p && p->isPlaying() && !p->isAI) return true;
    return false;
}

bool GameController::CanUndo() const {
    if (gameState != GameState::Running || mUndoSliding || !UndoOffered()) return false;
    // While a piece is on its way the position is half made; the button waits for it.
    if (!mMoveEnabled && !mAiMoveEnabled) return false;
    // A point at the present ply is no step back. With points at plies 0 and 4, undo is possible
    // at ply 4 but not at ply 0.
    return std::any_of(mUndoPoints.begin(), mUndoPoints.end(), [&](const UndoPoint& u) { return u.ply < mPly; });
}

void GameController::TakeUndoPoint() {
    if (!UndoOffered()) return;
    Board* b = GetWorld().GetInstance<Board>();
    if (!b) return;
    // One point per ply at the end of the list: a second call at the same ply replaces the first.
    if (!mUndoPoints.empty() && mUndoPoints.back().ply == mPly) mUndoPoints.pop_back();
    UndoPoint u;
    u.ply = mPly;
    u.seat = currentPlayerId;
    for (int s = 1; s <= b->PlayersCount(); ++s) {
        UndoPoint::SeatState seat;
        if (Player* p = b->GetPlayer(s)) {
            seat.finished = p->hasFinished;
            seat.finishedAs = p->finishedAs;
            // A null piece still gets an entry, because Undo matches saved pieces to p->pieces by
            // index.
            for (const Piece* piece : p->pieces)
                seat.pieces.push_back({piece ? piece->position : -1, piece && piece->active});
        }
        // Pushed even for a missing player, so that seats[s - 1] stays the entry of seat s.
        u.seats.push_back(std::move(seat));
    }
    mUndoPoints.push_back(std::move(u));
}

void GameController::RestartUndoHistory() {
    mUndoPoints.clear();
    if (gameState == GameState::Running && mMoveEnabled && !mMustCapturePiece && IsLocalPersonSeat(currentPlayerId))
        TakeUndoPoint();
}

void GameController::ResumeAt(const rules::Game& state, int ply) {
    Board* b = GetWorld().GetInstance<Board>();
    if (!b || gameState != GameState::Running) return;
    engine::World::Scope scope(GetWorld());
    if (AIController* ai = AIController::Instance()) ai->Clear();
    Deselect();
    const rules::Position& pos = state.GetPosition();
    for (int s = 1; s <= b->PlayersCount(); ++s) {
        Player* p = b->GetPlayer(s);
        if (!p) continue;
        p->hasFinished = (state.FinishedSeats() & rules::SeatBit(s)) != 0;
        for (Piece* piece : p->pieces) {
            if (!piece) continue;
            int point = pos.PiecePoint(s, piece->id);
            // Init first: it stops running animations, but also puts the piece back on its
            // starting point, active and tagged "Piece". The lines below then overwrite that with
            // the state to resume.
            piece->Init();
            piece->SetColor(p->color);
            piece->active = point != rules::NO_POINT;
            piece->position = piece->oldPosition = piece->active ? point : -1;
            if (!piece->active) {
                piece->Object().SetTag("Untagged");
                piece->Object().SetActive(false);
                continue;
            }
            piece->worldPosition = b->GetDotWorldPosition(point);
            piece->Object().SetPosition(piece->worldPosition);
            piece->Object().SetActive(true);
        }
    }
    mPly = ply;
    currentPlayerId = state.CurrentSeat();
    mMandatoryPieceId = state.MandatoryPieceId();
    // Piece id 0 means that no piece is bound to capture.
    mMustCapturePiece = mMandatoryPieceId != 0;
    mMoveEnabled = mAiMoveEnabled = false;
    SetTurnText(currentPlayerId);
    Player* seat = CurrentPlayer();
    if (mMustCapturePiece && seat) {
        if (Piece* piece = seat->GetPieceById(mMandatoryPieceId)) {
            currentPiece = piece;
            for (const rules::Capture& c : seat->GetCapturePositions(*piece)) currentDotsPositions.push_back(c.landing);
            if (IsLocalPersonSeat(currentPlayerId)) {
                HighlightPiece(*piece);
                HighlightCurrentDots();
            }
        }
    }
    onTurnPassed.Invoke(currentPlayerId);
    // A seat that is neither a local person's nor the computer's leaves both move flags off.
    if (IsLocalPersonSeat(currentPlayerId)) mMoveEnabled = true;
    else if (seat && seat->isAI) {
        mAiMoveEnabled = true;
        if (AIController* ai = AIController::Instance()) ai->AI();
    }
    // Comes last because it reads mMoveEnabled and mMustCapturePiece to decide whether this
    // position becomes the first undo point.
    RestartUndoHistory();
}

bool GameController::Undo() {
    if (!CanUndo()) return false;
    Board* b = GetWorld().GetInstance<Board>();
    if (!b) return false;
    engine::World::Scope scope(GetWorld());
    while (!mUndoPoints.empty() && mUndoPoints.back().ply >= mPly) mUndoPoints.pop_back();
    // The restored point stays in the list. With points at 0, 4 and 8 and mPly 8, the 8 is dropped
    // and 4 restored; the next undo drops 4 and restores 0.
    if (mUndoPoints.empty()) return false;
    // A reference into mUndoPoints, so the list must not change before the last read of u below.
    const UndoPoint& u = mUndoPoints.back();
    if (AIController* ai = AIController::Instance()) ai->Clear();
    Deselect();
    b->ClearMoveMarks();
    std::vector<std::pair<Piece*, engine::Vector3>> moves;
    for (int s = 1; s <= b->PlayersCount() && s <= static_cast<int>(u.seats.size()); ++s) {
        Player* p = b->GetPlayer(s);
        if (!p) continue;
        const UndoPoint::SeatState& seat = u.seats[static_cast<size_t>(s - 1)];
        p->hasFinished = seat.finished;
        p->finishedAs = seat.finishedAs;
        for (size_t j = 0; j < p->pieces.size() && j < seat.pieces.size(); ++j) {
            Piece* piece = p->pieces[j];
            if (!piece) continue;
            const UndoPoint::PieceState& was = seat.pieces[j];
            // Both this and the place on screen are read before Init, which overwrites them with
            // the starting point.
            bool changed = piece->active != was.active || piece->position != was.position;
            engine::Vector3 from = piece->Object().Position();
            // Init stops a fly-off or slide under way and gives a captured piece its collider back.
            piece->Init();
            piece->SetColor(p->color);
            piece->active = was.active;
            piece->position = piece->oldPosition = was.position;
            if (!was.active) {
                piece->Object().SetTag("Untagged");
                piece->Object().SetActive(false);
                continue;
            }
            piece->worldPosition = b->GetDotWorldPosition(was.position);
            piece->Object().SetActive(true);
            // A changed piece goes back to where it was seen, so that the slide starts there; the
            // others stand on their point at once.
            piece->Object().SetPosition(changed ? from : piece->worldPosition);
            if (changed) moves.push_back({piece, piece->worldPosition});
        }
    }
    mPly = u.ply;
    currentPlayerId = u.seat;
    // An undo point stores no mandatory piece, so the restored turn is a free choice.
    mMustCapturePiece = false;
    mMandatoryPieceId = 0;
    mMoveEnabled = mAiMoveEnabled = false;
    SetTurnText(currentPlayerId);
    // Set before the coroutine starts, because UndoSlide clears it, and with no pieces to move it
    // does so without waiting a frame.
    mUndoSliding = true;
    StartCoroutine(UndoSlide(std::move(moves)));
    return true;
}

engine::Routine GameController::UndoSlide(std::vector<std::pair<Piece*, engine::Vector3>> moves) {
    std::vector<engine::Vector3> starts;
    for (auto& [piece, target] : moves) starts.push_back(piece->Object().Position());
    float t = 0;
    while (t < 1 && !moves.empty()) {
        co_await engine::Wait::NextFrame();
        t = std::min(1.0f, t + GetWorld().Time().DeltaTime() / PIECE_MOVE_DURATION);
        for (size_t i = 0; i < moves.size(); ++i)
            moves[i].first->Object().SetPosition(starts[i] + (moves[i].second - starts[i]) * t);
    }
    for (auto& [piece, target] : moves) piece->Object().SetPosition(target);
    mUndoSliding = false;
    // The game can stop running during the slide; then no turn is opened.
    if (gameState != GameState::Running) co_return;
    mMoveEnabled = true;
    onTurnPassed.Invoke(currentPlayerId);
}

}  // namespace game
