/*
 * Gives a piece its look by reshaping its own sprite and by adding, updating or hiding named child
 * sprites. Apply reads the diameter and sorting order from the body sprite, lets ApplyDepth draw
 * shadow and shine, then sets up the parts of the chosen style. Children are looked up by name and
 * reused, so a style can be applied again or switched without piling up objects. Sizes and shifts
 * are shares of the diameter, so the look scales with the piece.
 */
#include "game/PieceStyle.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "game/Piece.h"

namespace game {

namespace {
constexpr engine::Color EDGE_COLOR{0, 0, 0, 0.35f};
constexpr engine::Color KNOB_COLOR{1, 1, 1, 0.38f};
// The light falls from the screen's upper left: a soft shadow below right of every piece, a shine
// on its upper left. Shares of the piece's diameter.
constexpr engine::Color SHADOW_COLOR{0, 0, 0, 0.42f};
// Positive y points up: a piece of diameter 2 drops its shadow 0.14 to the right and 0.22 down.
constexpr engine::Vector2 SHADOW_SHIFT{0.07f, -0.11f};
constexpr float SHADOW_BLUR = 0.16f;
constexpr engine::Color SHINE_COLOR{1, 1, 1, 0.34f};
constexpr float SHINE_BLUR = 0.22f;

// Finds the named child or makes it, and refreshes its sorting order on each call. A reused sprite
// still has the shape, points and active state of its last use, so callers set what they need and
// switch it on.
engine::SpriteRenderer& Decoration(engine::GameObject& piece, const char* name, int order) {
    engine::GameObject* o = piece.Find(name);
    if (!o) o = &piece.AddChild(name);
    auto* s = o->GetComponent<engine::SpriteRenderer>();
    if (!s) s = &o->AddComponent<engine::SpriteRenderer>();
    s->sortingOrder = order;
    return *s;
}

// Deactivates the child instead of destroying it, and does nothing when the piece never had one.
void Hide(engine::GameObject& piece, const char* name) {
    if (engine::GameObject* o = piece.Find(name)) o->SetActive(false);
}
}  // namespace

// Built on the first call and shared afterwards. The loop runs counterclockwise from the right
// foot: 8 side points, 17 on the head, 8 mirrored, 33 in all.
const std::vector<engine::Vector2>& PieceStyle::PawnOutline() {
    static const std::vector<engine::Vector2> outline = [] {
        // The right half from the foot up to the neck; the head is a circle; the left mirrors.
        const engine::Vector2 side[] = {{0.46f, -0.5f}, {0.46f, -0.38f}, {0.32f, -0.31f}, {0.21f, -0.14f},
                                        {0.13f, 0.06f}, {0.22f, 0.1f},   {0.22f, 0.15f},  {0.1f, 0.17f}};
        std::vector<engine::Vector2> pts(std::begin(side), std::end(side));
        const engine::Vector2 head{0, 0.31f};
        // 232 degrees is 180 + 52, the mirror of -52, so the arc leaves a symmetric gap at the
        // bottom for the neck. The head's top lies at 0.31 + 0.19 = 0.5, which makes the pawn
        // exactly 1 high.
        const float r = 0.19f, from = -52 * engine::DEG2RAD, to = 232 * engine::DEG2RAD;
        for (int i = 0; i <= 16; ++i) {
            float a = from + (to - from) * static_cast<float>(i) / 16.0f;
            pts.push_back({head.x + r * std::cos(a), head.y + r * std::sin(a)});
        }
        // Walks the side backwards so that the loop goes on from the head down to the left foot.
        // The index is signed because the loop ends by reaching -1.
        for (int i = static_cast<int>(std::size(side)) - 1; i >= 0; --i) pts.push_back({-side[i].x, side[i].y});
        return pts;
    }();
    return outline;
}

void PieceStyle::ApplyDepth(engine::GameObject& o, float d, int order, bool pawn) {
    // Below every piece of the board (their bodies start at `order - 1`), so no shadow falls on a piece.
    engine::SpriteRenderer& shadow = Decoration(o, "Shadow", order - 3);
    shadow.color = SHADOW_COLOR;
    shadow.screenShift = SHADOW_SHIFT * d;
    shadow.blur = SHADOW_BLUR * d;
    // The child is reused, so without this the points of the last call would stay and a pawn's
    // outline would grow each time.
    shadow.points.clear();
    if (pawn) {
        shadow.shape = engine::SpriteRenderer::Shape::Polygon;
        for (engine::Vector2 p : PawnOutline()) shadow.points.push_back(p * d);
    } else {
        shadow.shape = engine::SpriteRenderer::Shape::Circle;
        shadow.size = {d, d};
    }
    shadow.Object().SetActive(true);

    // Order + 4 puts the shine above the knob (+ 2) and its rim (+ 3).
    engine::SpriteRenderer& shine = Decoration(o, "Shine", order + 4);
    shine.shape = engine::SpriteRenderer::Shape::Circle;
    shine.color = SHINE_COLOR;
    // On a pawn the shine sits on its head; on a disc towards its upper left.
    float size = pawn ? 0.2f * d : 0.46f * d;
    shine.size = {size, size};
    shine.blur = SHINE_BLUR * size * 1.6f;
    // The pawn's 0.31 is the head's centre in PawnOutline. The disc sets the origin explicitly,
    // since the same child may have sat on a pawn's head before.
    shine.Object().SetLocalPosition(pawn ? engine::Vector3{0, 0.31f * d, 0} : engine::Vector3{});
    shine.screenShift = pawn ? engine::Vector2{-0.04f, 0.04f} * d : engine::Vector2{-0.15f, 0.15f} * d;
    shine.Object().SetActive(true);
}

void PieceStyle::Apply(Piece& piece, int pieceType) {
    engine::SpriteRenderer* body = piece.Sprite();
    if (!body) return;
    engine::GameObject& o = piece.Object();
    // The pawn branch changes the body's shape and points but leaves its size alone, so a later
    // change of style still reads the right diameter here.
    float d = body->size.x;
    int order = body->sortingOrder;
    ApplyDepth(o, d, order, pieceType == 2);
    if (engine::GameObject* rim = o.Find("Rim")) rim->SetActive(pieceType != 2);
    if (pieceType == 2) {
        body->shape = engine::SpriteRenderer::Shape::Polygon;
        body->points.clear();
        for (engine::Vector2 p : PawnOutline()) body->points.push_back(p * d);
        engine::SpriteRenderer& edge = Decoration(o, "Outline", order - 1);
        edge.shape = engine::SpriteRenderer::Shape::Polygon;
        edge.color = EDGE_COLOR;
        edge.points.clear();
        // The same silhouette, 12% larger and one order below the body, shows only as a border: at
        // diameter 1 the foot's corner moves from 0.46 to about 0.515.
        for (engine::Vector2 p : PawnOutline()) edge.points.push_back(p * (d * 1.12f));
        edge.Object().SetActive(true);
    } else {
        body->shape = engine::SpriteRenderer::Shape::Circle;
        Hide(o, "Outline");
    }
    if (pieceType == 3) {
        engine::SpriteRenderer& knob = Decoration(o, "Knob", order + 2);
        knob.shape = engine::SpriteRenderer::Shape::Circle;
        knob.size = {d * 0.48f, d * 0.48f};
        knob.color = KNOB_COLOR;
        knob.Object().SetActive(true);
        engine::SpriteRenderer& ring = Decoration(o, "KnobRim", order + 3);
        ring.shape = engine::SpriteRenderer::Shape::Ring;
        ring.size = {d * 0.5f, d * 0.5f};
        ring.ringWidth = d * 0.06f;
        ring.color = EDGE_COLOR;
        ring.Object().SetActive(true);
    } else {
        Hide(o, "Knob");
        Hide(o, "KnobRim");
    }
}

}  // namespace game
