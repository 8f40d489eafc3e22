#include "game/BoardKeyboard.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/ui/EventSystem.h"
#include "game/Board.h"
#include "game/GameController.h"
#include "game/Piece.h"
#include "game/Player.h"
#include "rules/BoardTables.h"

namespace game {

namespace {
// Below the pieces and above the points and lines: the ring lies round the piece under it, and a
// neighbouring piece on a dense board covers the ring rather than the ring the piece.
constexpr int RING_ORDER = 15;
constexpr float LINK_SLOPE = 0.5f;     // within 26.6°: a line lying this close to the key's way is followed
constexpr float CONE_SLOPE = 1.0001f;  // tan 45°, and a hair more, so that exact diagonals count
// Two points equally far that way (one each side of it) are a tie whatever the rounding of the
// view: the lower point number wins, on every screen.
constexpr float TIE = 1e-4f;
// A white band between two dark ones reads on the darkest and the lightest board alike.
constexpr engine::Color RING_DARK{0.05f, 0.05f, 0.08f, 0.95f};
constexpr engine::Color RING_LIGHT{1, 1, 1, 1};

// The way the arrows point this frame: a key that went down, with a key of the other axis that went
// down with it or is held (a diagonal); zero when no arrow went down.
engine::Vector2 ArrowWay(const engine::Input& in) {
    using engine::NavKey;
    auto axis = [&](NavKey plus, NavKey minus) {
        if (in.GetNavKeyDown(plus)) return 1;
        if (in.GetNavKeyDown(minus)) return -1;
        return 0;
    };
    auto held = [&](NavKey plus, NavKey minus) { return in.GetNavKey(plus) ? 1 : in.GetNavKey(minus) ? -1 : 0; };
    int y = axis(NavKey::Up, NavKey::Down), x = axis(NavKey::Right, NavKey::Left);
    if (x == 0 && y == 0) return {0, 0};
    if (y == 0) y = held(NavKey::Up, NavKey::Down);
    if (x == 0) x = held(NavKey::Right, NavKey::Left);
    float n = x != 0 && y != 0 ? 0.70710678f : 1.0f;
    return {x * n, y * n};
}

Piece* PieceOn(int point) {
    Board* b = Board::Instance();
    for (int s = 1; b && s <= b->PlayersCount(); ++s)
        if (Player* p = b->GetPlayer(s))
            for (Piece* piece : p->pieces)
                if (piece && piece->active && piece->position == point) return piece;
    return nullptr;
}
}  // namespace

BoardKeyboard* BoardKeyboard::Instance() { return engine::InstanceOf<BoardKeyboard>(); }

int BoardKeyboard::PointInDirection(const rules::NeighbourTable& table, const std::vector<engine::Vector2>& screen,
                                    int from, engine::Vector2 direction) {
    const int count = std::min(table.pointCount, static_cast<int>(screen.size()));
    if (from < 0 || from >= count) return -1;
    auto split = [&](int q, float& along, float& across) {
        engine::Vector2 v = screen[static_cast<size_t>(q)] - screen[static_cast<size_t>(from)];
        along = v.x * direction.x + v.y * direction.y;
        across = std::abs(v.x * direction.y - v.y * direction.x);
    };
    int best = -1;
    float bestSlope = 0;
    for (int d = 0; d < rules::DIRECTION_COUNT; ++d) {
        int q = table.Neighbour(from, d);
        if (q < 0 || q >= count) continue;
        float along, across;
        split(q, along, across);
        if (!(along > 0) || across > along * LINK_SLOPE) continue;
        float slope = across / along;
        if (best < 0 || slope < bestSlope - TIE) best = q, bestSlope = slope;
    }
    if (best >= 0) return best;
    float bestScore = 0;
    for (int q = 0; q < count; ++q) {
        if (q == from) continue;
        float along, across;
        split(q, along, across);
        if (!(along > 0.5f) || across > along * CONE_SLOPE) continue;
        float score = along * along + 4 * across * across;
        if (best < 0 || score < bestScore * (1 - TIE)) best = q, bestScore = score;
    }
    return best;
}

std::vector<int> BoardKeyboard::ReadingOrder(const std::vector<int>& points, const std::vector<engine::Vector2>& screen,
                                             float rowTolerance) {
    std::vector<int> out;
    for (int p : points)
        if (p >= 0 && p < static_cast<int>(screen.size())) out.push_back(p);
    std::sort(out.begin(), out.end(), [&](int a, int b) {
        engine::Vector2 pa = screen[static_cast<size_t>(a)], pb = screen[static_cast<size_t>(b)];
        if (std::abs(pa.y - pb.y) >= rowTolerance) return pa.y > pb.y;
        if (pa.x != pb.x) return pa.x < pb.x;
        return a < b;
    });
    return out;
}

void BoardKeyboard::Awake() {
    GetWorld().SetInstance(this);
    GameController* gc = GetWorld().GetInstance<GameController>();
    if (!gc) return;
    // A new game starts with the cursor hidden; the first key shows it where the player's pieces are.
    mStartListener = gc->onGameStarted.AddListener([this] {
        mCursor = -1;
        mShown = false;
        mFollowed = nullptr;
    });
    // The cursor follows a move made by a person here, by tap or by key, to where the piece lands.
    mMoveListener = gc->onMoveMade.AddListener([this, gc](const MoveEvent& e) {
        if (gc->IsLocalPersonSeat(e.seat)) mCursor = e.target;
    });
}

void BoardKeyboard::Start() {
    if (engine::EventSystem* es = GetWorld().GetInstance<engine::EventSystem>())
        es->SetFocusKeysClaim(this, [this] { return TakesKeys(); });
}

void BoardKeyboard::OnDestroy() {
    if (engine::EventSystem* es = GetWorld().GetInstance<engine::EventSystem>()) es->RemoveFocusKeysClaim(this);
    if (GameController* gc = GetWorld().GetInstance<GameController>()) {
        gc->onGameStarted.RemoveListener(mStartListener);
        gc->onMoveMade.RemoveListener(mMoveListener);
    }
    GetWorld().ClearInstance(this);
}

bool BoardKeyboard::TakesKeys() const {
    engine::World::Scope scope(GetWorld());
    GameController* gc = GameController::Instance();
    Board* b = Board::Instance();
    if (!gc || !b || gc->gameState != GameState::Running || b->DotCount() == 0) return false;
    if (!gc->mGamePanel || !gc->mGamePanel->ActiveInHierarchy()) return false;
    bool person = false;
    for (int s = 1; s <= b->PlayersCount(); ++s) person |= gc->IsLocalPersonSeat(s);
    if (!person) return false;
    if (engine::EventSystem* es = GetWorld().GetInstance<engine::EventSystem>()) {
        if (es->FocusedField()) return false;
        // A dialog blocks presses over the whole screen; the game screen's own controls keep to its edges.
        const engine::ScreenInfo& screen = GetWorld().Screen();
        if (es->IsPointerOverUI({screen.width * 0.5f, screen.height * 0.5f})) return false;
    }
    return true;
}

std::vector<engine::Vector2> BoardKeyboard::ScreenPoints() const {
    std::vector<engine::Vector2> out;
    Board* b = Board::Instance();
    engine::Camera* cam = GetWorld().MainCamera();
    if (!b || !cam) return out;
    for (int i = 0; i < b->DotCount(); ++i) {
        engine::Vector3 s = cam->WorldToScreenPoint(b->GetDotWorldPosition(i));
        out.push_back({s.x, s.y});
    }
    return out;
}

std::vector<int> BoardKeyboard::TabStops(GameController& gc) const {
    if (!gc.BoardInputOpen()) return {};
    if (gc.mustCapturePiece()) return gc.currentDotsPositions;
    std::vector<int> out;
    if (Player* seat = gc.CurrentPlayer())
        for (const Piece* p : seat->pieces)
            if (p && p->active && !seat->GetAllPossiblePositions(*p).empty()) out.push_back(p->position);
    return out;
}

// Where the cursor shows first: the selected piece, else the first piece to move, else the middle.
int BoardKeyboard::StartPoint(GameController& gc) const {
    if (gc.currentPiece && gc.currentPiece->active) return gc.currentPiece->position;
    std::vector<engine::Vector2> screen = ScreenPoints();
    std::vector<int> stops = ReadingOrder(TabStops(gc), screen, 2);
    if (!stops.empty()) return stops.front();
    const engine::ScreenInfo& s = GetWorld().Screen();
    engine::Vector2 centre{s.width * 0.5f, s.height * 0.5f};
    int best = -1;
    for (size_t i = 0; i < screen.size(); ++i)
        if (best < 0 || engine::Vector2::Distance(screen[i], centre) <
                            engine::Vector2::Distance(screen[static_cast<size_t>(best)], centre))
            best = static_cast<int>(i);
    return best;
}

void BoardKeyboard::Arrow(engine::Vector2 direction) {
    GameController* gc = GameController::Instance();
    int next = PointInDirection(rules::GetPossibleMoves(gc->GameVariant), ScreenPoints(), mCursor, direction);
    if (next >= 0) mCursor = next;
}

void BoardKeyboard::Tab(GameController& gc, bool backwards) {
    std::vector<engine::Vector2> screen = ScreenPoints();
    std::vector<int> stops = ReadingOrder(TabStops(gc), screen, 2);
    if (stops.empty()) return;
    auto at = std::find(stops.begin(), stops.end(), mCursor);
    if (at != stops.end()) {
        size_t i = static_cast<size_t>(at - stops.begin()), n = stops.size();
        mCursor = stops[backwards ? (i + n - 1) % n : (i + 1) % n];
        return;
    }
    // Off every stop: the next one after the cursor in reading order (the one before, backwards).
    std::vector<int> all = stops;
    all.push_back(mCursor);
    all = ReadingOrder(all, screen, 2);
    auto here = std::find(all.begin(), all.end(), mCursor);
    size_t i = static_cast<size_t>(here - all.begin()), n = all.size();
    mCursor = all[backwards ? (i + n - 1) % n : (i + 1) % n];
}

void BoardKeyboard::Press(GameController& gc) {
    if (!gc.BoardInputOpen()) return;
    const std::vector<int>& targets = gc.currentDotsPositions;
    if (gc.currentPiece && std::find(targets.begin(), targets.end(), mCursor) != targets.end()) {
        gc.MoveSelectedPiece(mCursor);
        return;
    }
    // During a capture chain only its landing points act, as for a tap.
    Piece* piece = PieceOn(mCursor);
    if (gc.mustCapturePiece() || !piece || piece->playerId != gc.currentPlayerId) return;
    if (piece == gc.currentPiece) {
        gc.Deselect();
        return;
    }
    if (gc.currentPiece) gc.Deselect();
    gc.SelectPiece(*piece);
}

void BoardKeyboard::Update() {
    GameController* gc = GameController::Instance();
    if (!gc || gc->gameState != GameState::Running) {
        if (mRing) mRing->SetActive(false);
        if (gc && gc->gameState == GameState::Menu) mCursor = -1, mShown = false;
        return;
    }
    // A selection made by a tap brings the cursor to the piece.
    if (gc->currentPiece != mFollowed) {
        mFollowed = gc->currentPiece;
        if (mFollowed && mFollowed->active) mCursor = mFollowed->position;
    }
    engine::Input& in = GetWorld().GetInput();
    // The key that pressed the play or rematch button in this frame was the interface's.
    engine::EventSystem* es = GetWorld().GetInstance<engine::EventSystem>();
    if (TakesKeys() && !(es && es->FocusKeysUsedThisFrame())) {
        if (in.GetEscapeDown() && gc->currentPiece && !gc->mustCapturePiece() && gc->BoardInputOpen()) {
            gc->Deselect();
            mFollowed = nullptr;
            in.ConsumeEscape();
        }
        using engine::NavKey;
        bool any = false;
        for (NavKey k : {NavKey::Up, NavKey::Down, NavKey::Left, NavKey::Right, NavKey::Tab, NavKey::BackTab,
                         NavKey::Return, NavKey::Space})
            any |= in.GetNavKeyDown(k);
        if (any) {
            // The first key of a game shows the cursor where it starts, and does nothing else.
            Board* b = Board::Instance();
            if (!mShown || mCursor < 0 || !b || mCursor >= b->DotCount()) {
                mShown = true;
                mCursor = StartPoint(*gc);
            } else {
                if (engine::Vector2 way = ArrowWay(in); way.x != 0 || way.y != 0) Arrow(way);
                if (in.GetNavKeyDown(NavKey::Tab)) Tab(*gc, false);
                if (in.GetNavKeyDown(NavKey::BackTab)) Tab(*gc, true);
                if (in.GetNavKeyDown(NavKey::Return) || in.GetNavKeyDown(NavKey::Space)) Press(*gc);
                mFollowed = gc->currentPiece;
            }
        }
    }
    ShowRing();
}

void BoardKeyboard::BuildRing(bool aroundSelection) {
    Board* b = Board::Instance();
    engine::GameObject* board = b ? b->ActiveBoard() : nullptr;
    if (!board || (mRing && mRingBoard == board && mRingAroundSelection == aroundSelection)) return;
    if (!mRing) {
        mRing = &Object().AddChild("KeyboardCursor");
        for (const char* band : {"Dark", "Light"}) {
            auto& sprite = mRing->AddChild(band).AddComponent<engine::SpriteRenderer>();
            sprite.shape = engine::SpriteRenderer::Shape::Ring;
            sprite.sortingOrder = RING_ORDER;
            sprite.color = band[0] == 'D' ? RING_DARK : RING_LIGHT;
        }
    }
    mRingBoard = board;
    mRingAroundSelection = aroundSelection;
    // Just outside the pieces of this board, whatever their size, or just outside the selection's ring.
    float pieceDiameter = 7;
    if (Player* p = b->GetPlayer(1); p && !p->pieces.empty() && p->pieces.front())
        if (engine::SpriteRenderer* s = p->pieces.front()->Sprite()) pieceDiameter = s->size.x;
    float reach = aroundSelection ? Piece::SELECTION_REACH : 0.5f;
    float inner = pieceDiameter * reach + 0.25f, width = pieceDiameter * 0.26f, outer = inner + width;
    auto* dark = mRing->Find("Dark")->GetComponent<engine::SpriteRenderer>();
    dark->size = {2 * outer, 2 * outer};
    dark->ringWidth = width;
    auto* light = mRing->Find("Light")->GetComponent<engine::SpriteRenderer>();
    light->size = {2 * (outer - width * 0.28f), 2 * (outer - width * 0.28f)};
    light->ringWidth = width * 0.44f;
}

void BoardKeyboard::ShowRing() {
    Board* b = Board::Instance();
    bool show = mShown && b && mCursor >= 0 && mCursor < b->DotCount();
    if (show) {
        Piece* under = PieceOn(mCursor);
        BuildRing(under && under->SelectionShown());
    }
    if (!mRing) return;
    mRing->SetActive(show);
    if (show) mRing->SetPosition(b->GetDotWorldPosition(mCursor));
}

}  // namespace game
