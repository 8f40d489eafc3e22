#include "game/Board.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/core/World.h"
#include "game/GameController.h"
#include "game/Piece.h"
#include "game/Player.h"
#include "services/Error.h"
#include "ui/GameUI.h"

namespace game {

Board* Board::Instance() { return engine::InstanceOf<Board>(); }
void Board::Awake() { GetWorld().SetInstance(this); }
void Board::OnDestroy() { GetWorld().ClearInstance(this); }

void Board::SetBoard(int boardId) {
    for (const auto& child : Object().Children()) child->SetActive(false);
    mBoard = Object().Find("Board" + std::to_string(boardId));
    mPlayers = mDots = mLines = nullptr;
    if (!mBoard) {
        services::Error("Board", "SetBoard", "board-not-found " + std::to_string(boardId));
        return;
    }
    mBoard->SetActive(true);
    mPlayers = mBoard->Find("Players");
    mDots = mBoard->Find("Dots");
    mLines = mBoard->Find("Lines");
    for (int seat = 1; seat <= PlayersCount(); ++seat)
        if (Player* p = GetPlayer(seat)) {
            p->SetIsPlaying(false);
            p->isAI = false;
        }
}

int Board::PlayersCount() const { return mPlayers ? static_cast<int>(mPlayers->ChildCount()) : 0; }

Player* Board::GetPlayer(int playerId) const {
    if (!mPlayers) return nullptr;
    engine::GameObject* o = mPlayers->Find("Player" + std::to_string(playerId));
    return o ? o->GetComponent<Player>() : nullptr;
}

void Board::Init() {
    for (int seat = 1; seat <= PlayersCount(); ++seat)
        if (Player* p = GetPlayer(seat)) p->Init();
}

void Board::Clear() {
    if (!mBoard) return;
    for (int seat = 1; seat <= PlayersCount(); ++seat) {
        if (Player* p = GetPlayer(seat)) p->Clear();
        if (ui::GameUI* g = ui::GameUI::Instance()) g->HidePlayerName(seat);
    }
}

int Board::DotCount() const { return mDots ? static_cast<int>(mDots->ChildCount()) : 0; }

engine::GameObject* Board::GetDotObject(int position) const {
    if (position < 0 || position >= DotCount()) {
        services::Error("Board", "GetDotObject", "position-out-of-range " + std::to_string(position));
        return nullptr;
    }
    return mDots->Find(std::to_string(position));
}

engine::Vector3 Board::GetDotWorldPosition(int position) const {
    if (position < 0 || position >= DotCount()) {
        services::Error("Board", "GetDotWorldPosition", "position-out-of-range " + std::to_string(position));
        return {};
    }
    engine::GameObject* dot = mDots->Find(std::to_string(position));
    return dot ? dot->Position() : engine::Vector3{};
}

void Board::SetLineColor(engine::Color color) {
    if (!mLines) return;
    for (const auto& line : mLines->Children())
        if (auto* s = line->GetComponent<engine::SpriteRenderer>()) s->color = color;
}

rules::Position Board::Snapshot(int currentSeat) const {
    GameController* gc = GameController::Instance();
    int variant = gc ? gc->GameVariant : 1;
    const rules::NeighbourTable& table = rules::GetPossibleMoves(variant);
    int seats = std::min(PlayersCount(), rules::MAX_SEATS);
    int pieceCount = 0;
    for (int s = 1; s <= seats; ++s)
        if (Player* p = GetPlayer(s)) pieceCount = std::max(pieceCount, static_cast<int>(p->pieces.size()));
    rules::Position position(table, seats, std::min(pieceCount, rules::MAX_PIECES));
    for (int s = 1; s <= seats; ++s) {
        Player* p = GetPlayer(s);
        if (!p) continue;
        position.SetPlaying(s, p->isPlaying());
        for (size_t j = 0; j < p->pieces.size() && j < static_cast<size_t>(rules::MAX_PIECES); ++j) {
            const Piece* piece = p->pieces[j];
            if (piece && piece->active && table.Contains(piece->position))
                position.PlacePiece(s, static_cast<int>(j) + 1, piece->position);
        }
    }
    position.SetCurrentSeat(currentSeat);
    return position;
}

}  // namespace game
