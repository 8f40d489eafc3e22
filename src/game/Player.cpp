/*
 * Runs one seat: sets up its pieces, answers rule questions about them and carries out its moves.
 * Each question takes a new snapshot of the board and hands it to the rules functions, so no
 * answer is cached between moves. MovePiece decides between a capture, a forfeiture and a plain
 * step, starts the matching animation and, in a multiplayer game, passes the local seat's action
 * on to the match.
 */
#include "game/Player.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/Board.h"
#include "game/GameController.h"
#include "game/MatchLink.h"
#include "game/Piece.h"
#include "services/Error.h"

namespace game {

namespace {
// Falls back to variant 1 when there is no controller, so the table lookups still get a number.
int Variant() {
    GameController* gc = GameController::Instance();
    return gc ? gc->GameVariant : 1;
}
}  // namespace

// Fills the list only when it is empty, so a list set beforehand stays. The order matters:
// InitPieces and GetPieceById both derive a piece's id from its slot.
void Player::Awake() {
    // The scene lists a seat's pieces as its children, in id order.
    if (pieces.empty())
        for (const auto& child : Object().Children())
            if (Piece* p = child->GetComponent<Piece>()) pieces.push_back(p);
}

// The flag and the object's active state change together here; setting one alone would leave a
// seat that plays unseen or shows without playing.
void Player::SetIsPlaying(bool playing) {
    mIsPlaying = playing;
    Object().SetActive(playing);
}

int Player::remainingPiecesCount() const {
    int n = 0;
    for (const Piece* p : pieces) n += p && p->active ? 1 : 0;
    return n;
}

void Player::Init() {
    InitPieces();
    hasFinished = false;
    finishedAs = 0;
}

void Player::Clear() {
    SetIsPlaying(false);
    isAI = false;
}

const rules::NeighbourTable& Player::GetPossibleMoves() const { return rules::GetPossibleMoves(Variant()); }
const rules::InitLayout& Player::GetInitPositions() const { return rules::GetInitPositions(Variant()); }

// Slot j holds piece j + 1, so the first slot gets id 1. A null slot is skipped but still counts,
// which keeps the ids after it unchanged. Ids and home positions are filled in before the piece's
// own Init is called.
void Player::InitPieces() {
    const rules::InitLayout& layout = GetInitPositions();
    Board* board = Board::Instance();
    for (size_t j = 0; j < pieces.size(); ++j) {
        Piece* piece = pieces[j];
        if (!piece) continue;
        piece->playerId = id;
        piece->id = static_cast<int>(j) + 1;
        piece->initPosition = layout.Point(id, static_cast<int>(j) + 1);
        piece->initWorldPosition = board ? board->GetDotWorldPosition(piece->initPosition) : engine::Vector3{};
        piece->Init();
        piece->SetColor(color);
        piece->Object().SetActive(true);
    }
}

// Without a board this is a default position, so the rule questions still run and need no check of
// their own.
rules::Position Player::Snapshot() const {
    Board* board = Board::Instance();
    return board ? board->Snapshot(id) : rules::Position();
}

std::vector<int> Player::GetMovePositions(const Piece& piece) const {
    rules::StepList steps;
    rules::GetMovePositions(Snapshot(), id, piece.id, steps);
    return {steps.begin(), steps.end()};
}

std::vector<rules::Capture> Player::GetCapturePositions(const Piece& piece) const {
    rules::CaptureList captures;
    rules::GetCapturePositions(Snapshot(), id, piece.id, captures);
    return {captures.begin(), captures.end()};
}

std::vector<int> Player::GetAllPossiblePositions(const Piece& piece) const {
    rules::TargetList targets;
    rules::GetAllPossiblePositions(Snapshot(), id, piece.id, targets);
    return {targets.begin(), targets.end()};
}

bool Player::IsAnyMovePossible() const { return rules::IsAnyMovePossible(Snapshot(), id); }

Piece* Player::GetPieceWhichCanCapture() const { return GetPieceById(rules::GetPieceWhichCanCapture(Snapshot(), id)); }

// Ids start at 1: id 1 reads slot 0, while 0 or an id past the end gives null.
// GetPieceWhichCanCapture relies on this to turn an id outside the list into null.
Piece* Player::GetPieceById(int pieceId) const {
    if (pieceId < 1 || pieceId > static_cast<int>(pieces.size())) return nullptr;
    return pieces[static_cast<size_t>(pieceId) - 1];
}

// Inactive pieces are skipped, because their position field may still name a point.
bool Player::HasPieceOnPosition(int position) const {
    for (const Piece* p : pieces)
        if (p && p->active && p->position == position) return true;
    return false;
}

engine::Vector3 Player::GetMoveWorldPosition(int position) const {
    Board* board = Board::Instance();
    return board ? board->GetDotWorldPosition(position) : engine::Vector3{};
}

void Player::MovePiece(Piece& piece, int position) {
    GameController* gc = GameController::Instance();
    // Asked before anything moves, since the snapshot has to show the piece on its starting point.
    int captured = rules::FindCapturedPoint(Snapshot(), id, piece.id, position);
    std::vector<engine::Vector3> path;
    if (captured != rules::NO_POINT) {
        // A capture has two waypoints, the captured point first and then the landing point; a
        // plain step has one.
        path = {GetMoveWorldPosition(captured), GetMoveWorldPosition(position)};
    } else {
        if (gc && gc->PassingPiecesCaptureForfeiture) {
            // The move captures nothing although some piece of this seat could have. That piece is
            // forfeited, and the return below means the requested step is not made.
            if (Piece* f = GetPieceWhichCanCapture()) {
                ForfeiturePiece(*f);
                if (gc->gameType == GameType::Multiplayer && gc->match && f->playerId == gc->match->LocalSeat())
                    gc->match->ForfeiturePiece(f->playerId, f->id, -1);
                return;
            }
        }
        path = {GetMoveWorldPosition(position)};
    }
    piece.Move(path, position, captured, true);
    // Sends only moves of the seat played on this device; a move of another seat played through
    // here is not sent again.
    if (gc && gc->gameType == GameType::Multiplayer && gc->match && piece.playerId == gc->match->LocalSeat())
        gc->match->MovePiece(piece.playerId, piece.id, position);
}

// Acts on the first active piece on the point and stops; with none there, nothing happens.
void Player::OnPieceCaptured(int position, bool sound) {
    for (Piece* p : pieces)
        if (p && p->active && p->position == position) {
            p->OnCaptured(sound);
            return;
        }
}

void Player::ForfeiturePiece(Piece& piece) {
    // The piece flies to the landing point the rules give for the capture it passed up. NO_POINT
    // means it had none, so it stays and the error is logged.
    int landing = rules::GetForfeitureLanding(Snapshot(), id, piece.id);
    if (landing == rules::NO_POINT) {
        services::Error("Player", "ForfeiturePiece", "piece-cannot-capture");
        return;
    }
    piece.Forfeiture(GetMoveWorldPosition(landing));
}

void Player::SetFinished(int order) {
    hasFinished = true;
    finishedAs = order;
}

}  // namespace game
