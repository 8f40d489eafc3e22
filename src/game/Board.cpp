/*
 * Keeps the board of the chosen variant: its seats, points, lines, surface and last-move marks.
 * SetBoard must come first, as it caches the child groups the other methods read, then sizes
 * pieces, targets and surface from the distances between points. MarkMove and Update share two
 * mark slots, one showing the latest move while the other fades. Snapshot turns the scene's state
 * into a rules position.
 */
#include "game/Board.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/core/World.h"
#include "game/GameController.h"
#include "game/GameSettings.h"
#include "game/Piece.h"
#include "game/PieceStyle.h"
#include "game/Player.h"
#include "presentation/Flashing.h"
#include "services/Error.h"
#include "ui/GameUI.h"

namespace game {

Board* Board::Instance() { return engine::InstanceOf<Board>(); }
void Board::Awake() { GetWorld().SetInstance(this); }
void Board::OnDestroy() { GetWorld().ClearInstance(this); }

// Switches every board child off, then turns the wanted one on and derives its looks. Seats and
// points are looked up by name under it, so the scene's names are part of the contract.
void Board::SetBoard(int boardId) {
    // The marks belong to the board they were made on.
    ClearMoveMarks();
    // The rings are children of the old board. Dropping the pointers after hiding them makes
    // MarkMove look up or create rings on the new one.
    for (MoveMark& m : mMarks) m.from = m.to = nullptr;
    for (const auto& child : Object().Children()) child->SetActive(false);
    mBoard = Object().Find("Board" + std::to_string(boardId));
    // Reset before the lookup can fail, so with an unknown id PlayersCount and DotCount give 0 and
    // GetPlayer gives null.
    mPlayers = mDots = mLines = nullptr;
    if (!mBoard) {
        services::Error("Board", "SetBoard", "board-not-found " + std::to_string(boardId));
        return;
    }
    mBoard->SetActive(true);
    mPlayers = mBoard->Find("Players");
    mDots = mBoard->Find("Dots");
    mLines = mBoard->Find("Lines");
    // The first line stands for them all; a board without lines keeps the colour set before.
    if (mLines && mLines->ChildCount() > 0)
        if (auto* line = mLines->Children().front()->GetComponent<engine::SpriteRenderer>()) mLineColor = line->color;
    ClearMoveMarks();
    BuildSurface();
    FitPieces();
    // Has to follow FitPieces, which sets the piece diameter and closest gap that the target size
    // is worked out from.
    StyleTargets();
    for (int seat = 1; seat <= PlayersCount(); ++seat)
        if (Player* p = GetPlayer(seat)) {
            p->SetIsPlaying(false);
            p->isAI = false;
        }
}

int Board::PlayersCount() const { return mPlayers ? static_cast<int>(mPlayers->ChildCount()) : 0; }

// Seats count from 1. Null means no board, no such seat or no Player component, so callers test
// the result.
Player* Board::GetPlayer(int playerId) const {
    if (!mPlayers) return nullptr;
    engine::GameObject* o = mPlayers->Find("Player" + std::to_string(playerId));
    return o ? o->GetComponent<Player>() : nullptr;
}

void Board::Init() {
    ClearMoveMarks();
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

// The point is found by its name, not by its place among the children, while the range comes from
// the child count. The dots must therefore be named 0 to DotCount() - 1. Without a board the count
// is 0, so the range check also guards mDots.
engine::GameObject* Board::GetDotObject(int position) const {
    if (position < 0 || position >= DotCount()) {
        services::Error("Board", "GetDotObject", "position-out-of-range " + std::to_string(position));
        return nullptr;
    }
    return mDots->Find(std::to_string(position));
}

// Failure gives the origin, which a caller can't tell from a point that really lies there; only a
// position out of range is reported.
engine::Vector3 Board::GetDotWorldPosition(int position) const {
    if (position < 0 || position >= DotCount()) {
        services::Error("Board", "GetDotWorldPosition", "position-out-of-range " + std::to_string(position));
        return {};
    }
    engine::GameObject* dot = mDots->Find(std::to_string(position));
    return dot ? dot->Position() : engine::Vector3{};
}

// The colour is stored even when there are no lines. The surface takes it up in LateUpdate, a mark
// the next time ShowMark runs for it.
void Board::SetLineColor(engine::Color color) {
    mLineColor = color;
    if (!mLines) return;
    for (const auto& line : mLines->Children())
        if (auto* s = line->GetComponent<engine::SpriteRenderer>()) s->color = color;
}

namespace {
constexpr float SURFACE_MARGIN = 5.5f;    // world units of surface around the outermost points
constexpr float SURFACE_TINT = 0.12f;     // how far the surface leans from the background to the lines
constexpr int SURFACE_ORDER = -10;        // under the lines (0) and their point marks (1)
constexpr float PIECE_GAP_SHARE = 0.82f;  // a piece's diameter at most this share of the closest points' distance
constexpr float TARGET_SHARE = 0.7f;      // a target mark's diameter, of a piece's
constexpr float TARGET_MIN = 4.6f;        // world units
constexpr engine::Color TARGET_EDGE{0.05f, 0.05f, 0.07f, 0.85f};
constexpr int MARK_ORDER = 15;            // over the targets (10), under the pieces (19 and up)
constexpr float MARK_ALPHA = 0.9f;

// Positive when o, a, b turn left, negative when they turn right, 0 on a straight line. For (0,0),
// (1,0), (1,1) it is 1 * 1 - 0 * 1 = 1.
float Cross(engine::Vector2 o, engine::Vector2 a, engine::Vector2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull, counter-clockwise (Andrew's monotone chain).
std::vector<engine::Vector2> Hull(std::vector<engine::Vector2> p) {
    // The chain needs the points from left to right, with equal x ordered by y.
    std::sort(p.begin(), p.end(), [](auto a, auto b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (p.size() < 3) return p;
    std::vector<engine::Vector2> h(2 * p.size());
    size_t k = 0;
    // Lower half: a point that makes no left turn is dropped, and so are points in the middle of a
    // straight edge.
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    // Upper half, walking back. The bound t keeps the finished lower half from being popped.
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(h[k - 2], h[k - 1], p[i - 1]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    // The walk ends on the point it began with, so the repeat is cut off. The four corners of a
    // square are stored as five points and come out as four.
    h.resize(k - 1);
    return h;
}

// Finds the child and its sprite or creates them, so setting the same board again reuses them
// instead of stacking copies.
engine::SpriteRenderer& SpriteOn(engine::GameObject& parent, const char* name) {
    engine::GameObject* o = parent.Find(name);
    if (!o) o = &parent.AddChild(name);
    auto* s = o->GetComponent<engine::SpriteRenderer>();
    return s ? *s : o->AddComponent<engine::SpriteRenderer>();
}

// t = 0 gives a and t = 1 gives b; the alpha is 1 whatever the inputs have.
engine::Color Mix(engine::Color a, engine::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}
}  // namespace

// Puts a circle of sample points round every dot and takes the hull of them all, which rounds the
// corners and adds the margin in one go. Local positions are used as they are, so "Dots" and
// "Lines" must be neither shifted nor scaled against the board.
void Board::BuildSurface() {
    if (!mBoard || !mDots) return;
    std::vector<engine::Vector2> around;
    constexpr int STEPS = 16;
    for (const auto& dot : mDots->Children()) {
        engine::Vector3 p = dot->LocalPosition();
        for (int i = 0; i < STEPS; ++i) {
            float a = 2 * engine::PI * static_cast<float>(i) / STEPS;
            around.push_back({p.x + SURFACE_MARGIN * std::cos(a), p.y + SURFACE_MARGIN * std::sin(a)});
        }
    }
    // A round board's rings give it a round surface.
    for (const auto& line : mLines ? mLines->Children() : mDots->Children()) {
        auto* ring = line->GetComponent<engine::SpriteRenderer>();
        if (!ring || ring->shape != engine::SpriteRenderer::Shape::Ring) continue;
        engine::Vector3 c = line->LocalPosition();
        // The ring's size is its full width, so a ring 60 wide gives a radius of 30 + 5.5 = 35.5.
        float rx = ring->size.x * 0.5f + SURFACE_MARGIN, ry = ring->size.y * 0.5f + SURFACE_MARGIN;
        constexpr int RING_STEPS = 96;
        for (int i = 0; i < RING_STEPS; ++i) {
            float a = 2 * engine::PI * static_cast<float>(i) / RING_STEPS;
            around.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
        }
    }
    engine::SpriteRenderer& surface = SpriteOn(*mBoard, "Surface");
    surface.shape = engine::SpriteRenderer::Shape::Polygon;
    surface.points = Hull(std::move(around));
    surface.sortingOrder = SURFACE_ORDER;
    // Remembered so that LateUpdate can recolour it.
    mSurface = &surface.Object();
}

// Compares every pair of points and shrinks pieces to fit the closest pair, never enlarging them.
// With points 6 apart and pieces 7 wide, the scale is 0.82 * 6 / 7 = 0.70 and the diameter 4.92;
// with points 9 apart it stays 1.
void Board::FitPieces() {
    if (!mDots || !mPlayers) return;
    // Stays at this value when there are fewer than two points; pieces then keep their size and
    // mClosestGap is left alone.
    float closest = 1e9f;
    const auto& dots = mDots->Children();
    for (size_t i = 0; i < dots.size(); ++i)
        for (size_t j = i + 1; j < dots.size(); ++j)
            closest = std::min(closest, engine::Vector3::Distance(dots[i]->LocalPosition(), dots[j]->LocalPosition()));
    float scale = 1;
    for (int seat = 1; seat <= PlayersCount(); ++seat) {
        Player* p = GetPlayer(seat);
        if (!p) continue;
        for (const auto& o : p->Object().Children()) {
            auto* body = o->GetComponent<engine::SpriteRenderer>();
            if (!body || !o->GetComponent<Piece>()) continue;
            float d = std::abs(body->size.x);
            if (closest < 1e9f) mClosestGap = closest;
            if (d > 0 && closest < 1e9f) scale = std::min(1.0f, PIECE_GAP_SHARE * closest / d);
            // Set outright from the sprite's own size, not multiplied onto the current scale, so
            // repeated calls don't compound.
            o->SetLocalScale({scale, scale, 1});
            // One diameter serves the whole board, for marks and targets alike; the last piece
            // visited sets it.
            mPieceDiameter = d * scale;
            // The board shows its pieces in the chosen style also before a game, as a preview.
            if (auto* piece = o->GetComponent<Piece>()) PieceStyle::Apply(*piece, GameSettings::PieceType());
        }
    }
}

// With pieces of 7 and a gap of 9 a target is 4.9 across. With 4.92 and 6 the share is 3.44, the
// minimum lifts it to 4.6, and the gap's cap of 4.5 wins.
void Board::StyleTargets() {
    if (!mDots) return;
    // A share of the piece, but never smaller than a fingertip's mark, nor wider than the points' gap.
    float d = std::min(std::max(mPieceDiameter * TARGET_SHARE, TARGET_MIN), 0.75f * mClosestGap);
    for (const auto& dot : mDots->Children()) {
        auto* s = dot->GetComponent<engine::SpriteRenderer>();
        if (!s) continue;
        s->size = {d, d};
        engine::SpriteRenderer& edge = SpriteOn(*dot, "Edge");
        edge.shape = engine::SpriteRenderer::Shape::Ring;
        edge.size = {d, d};
        edge.ringWidth = d * 0.16f;
        edge.color = TARGET_EDGE;
        edge.sortingOrder = s->sortingOrder + 1;
        // Comes last, when the edge exists and has its final size and colour.
        if (auto* f = dot->GetComponent<presentation::Flashing>()) f->Awake();
    }
}

// Hides both marks at once, without a fade. The ring objects stay for the next move.
void Board::ClearMoveMarks() {
    for (MoveMark& m : mMarks) {
        m.fromPoint = m.toPoint = -1;
        m.alpha = 0;
        m.fading = false;
        ShowMark(m);
    }
}

// The slots take turns: the mark shown starts to fade and the other slot takes the new move. If
// that slot is still fading from the move before, it is simply taken over. A point out of range
// leaves the present marks as they are.
void Board::MarkMove(int from, int to) {
    if (!mBoard || from < 0 || to < 0 || from >= DotCount() || to >= DotCount()) return;
    MoveMark& old = mMarks[mCurrentMark];
    if (old.toPoint >= 0) old.fading = true;
    mCurrentMark = 1 - mCurrentMark;
    MoveMark& m = mMarks[mCurrentMark];
    // Tries the kept pointer, then the name, then creates the ring. The name step matters on a
    // board used before, whose rings exist although SetBoard dropped the pointers.
    auto make = [&](engine::GameObject*& o, const char* name) {
        std::string full = name + std::to_string(mCurrentMark);
        if (!o) o = mBoard->Find(full);
        if (!o) o = &mBoard->AddChild(full);
        auto* s = o->GetComponent<engine::SpriteRenderer>();
        if (!s) s = &o->AddComponent<engine::SpriteRenderer>();
        s->shape = engine::SpriteRenderer::Shape::Ring;
        s->sortingOrder = MARK_ORDER;
        return s;
    };
    engine::SpriteRenderer* f = make(m.from, "LastMoveFrom");
    // Narrower than a piece, while the ring at the target is wider and shows round the piece on
    // it: 5.04 and 9.38 for a diameter of 7.
    f->size = {mPieceDiameter * 0.72f, mPieceDiameter * 0.72f};
    f->ringWidth = mPieceDiameter * 0.13f;
    engine::SpriteRenderer* t = make(m.to, "LastMoveTo");
    t->size = {mPieceDiameter * TO_MARK_SHARE, mPieceDiameter * TO_MARK_SHARE};
    t->ringWidth = mPieceDiameter * 0.1f;
    m.from->SetPosition(GetDotWorldPosition(from));
    m.to->SetPosition(GetDotWorldPosition(to));
    m.fromPoint = from;
    m.toPoint = to;
    m.alpha = MARK_ALPHA;
    m.fading = false;
    ShowMark(m);
}

// Reads the current slot only, so a mark fading from the previous move is not reported.
int Board::MoveMarkPoint(bool to) const {
    const MoveMark& m = mMarks[mCurrentMark];
    if (m.fading) return -1;
    return to ? m.toPoint : m.fromPoint;
}

// Brings a slot's rings in line with its numbers, so it must be called after each change to them.
// Rings not made yet are skipped.
void Board::ShowMark(MoveMark& m) const {
    bool on = m.toPoint >= 0 && m.alpha > 0;
    for (engine::GameObject* o : {m.from, m.to}) {
        if (!o) continue;
        o->SetActive(on);
        if (auto* s = o->GetComponent<engine::SpriteRenderer>()) s->color = engine::WithAlpha(mLineColor, m.alpha);
    }
}

void Board::Update() {
    float dt = GetWorld().Time().DeltaTime();
    for (MoveMark& m : mMarks) {
        if (!m.fading || m.alpha <= 0) continue;
        // The alpha falls by 0.9 / 0.4 = 2.25 a second, so a full mark is gone after
        // MOVE_MARK_FADE whatever the frame rate.
        m.alpha = std::max(0.0f, m.alpha - dt * MARK_ALPHA / MOVE_MARK_FADE);
        // Marks the slot as empty, so MarkMove won't set it fading again.
        if (m.alpha <= 0) m.fromPoint = m.toPoint = -1;
        ShowMark(m);
    }
}

void Board::LateUpdate() {
    auto* surface = mSurface ? mSurface->GetComponent<engine::SpriteRenderer>() : nullptr;
    engine::Camera* cam = GetWorld().MainCamera();
    if (surface && cam) surface->color = Mix(cam->backgroundColor, mLineColor, SURFACE_TINT);
}

// Without a controller variant 1 is assumed. Seats and pieces beyond the rules' limits are left
// out.
rules::Position Board::Snapshot(int currentSeat) const {
    GameController* gc = GameController::Instance();
    int variant = gc ? gc->GameVariant : 1;
    const rules::NeighbourTable& table = rules::GetPossibleMoves(variant);
    int seats = std::min(PlayersCount(), rules::MAX_SEATS);
    // The position has one piece count for all seats, so the largest is taken.
    int pieceCount = 0;
    for (int s = 1; s <= seats; ++s)
        if (Player* p = GetPlayer(s)) pieceCount = std::max(pieceCount, static_cast<int>(p->pieces.size()));
    rules::Position position(table, seats, std::min(pieceCount, rules::MAX_PIECES));
    for (int s = 1; s <= seats; ++s) {
        Player* p = GetPlayer(s);
        if (!p) continue;
        position.SetPlaying(s, p->isPlaying());
        // The place in the list gives the piece its number in the rules, index 0 being piece 1. A
        // null, inactive or off-table piece is skipped but keeps its number, so those after it
        // don't shift.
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
