#include "game/PieceStyle.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "game/Piece.h"

namespace game {

namespace {
constexpr engine::Color EDGE_COLOR{0, 0, 0, 0.35f};
constexpr engine::Color KNOB_COLOR{1, 1, 1, 0.38f};

engine::SpriteRenderer& Decoration(engine::GameObject& piece, const char* name, int order) {
    engine::GameObject* o = piece.Find(name);
    if (!o) o = &piece.AddChild(name);
    auto* s = o->GetComponent<engine::SpriteRenderer>();
    if (!s) s = &o->AddComponent<engine::SpriteRenderer>();
    s->sortingOrder = order;
    return *s;
}

void Hide(engine::GameObject& piece, const char* name) {
    if (engine::GameObject* o = piece.Find(name)) o->SetActive(false);
}
}  // namespace

const std::vector<engine::Vector2>& PieceStyle::PawnOutline() {
    static const std::vector<engine::Vector2> outline = [] {
        // The right half from the foot up to the neck; the head is a circle; the left mirrors.
        const engine::Vector2 side[] = {{0.46f, -0.5f}, {0.46f, -0.38f}, {0.32f, -0.31f}, {0.21f, -0.14f},
                                        {0.13f, 0.06f}, {0.22f, 0.1f},   {0.22f, 0.15f},  {0.1f, 0.17f}};
        std::vector<engine::Vector2> pts(std::begin(side), std::end(side));
        const engine::Vector2 head{0, 0.31f};
        const float r = 0.19f, from = -52 * engine::DEG2RAD, to = 232 * engine::DEG2RAD;
        for (int i = 0; i <= 16; ++i) {
            float a = from + (to - from) * static_cast<float>(i) / 16.0f;
            pts.push_back({head.x + r * std::cos(a), head.y + r * std::sin(a)});
        }
        for (int i = static_cast<int>(std::size(side)) - 1; i >= 0; --i) pts.push_back({-side[i].x, side[i].y});
        return pts;
    }();
    return outline;
}

void PieceStyle::Apply(Piece& piece, int pieceType) {
    engine::SpriteRenderer* body = piece.Sprite();
    if (!body) return;
    engine::GameObject& o = piece.Object();
    float d = body->size.x;
    int order = body->sortingOrder;
    if (engine::GameObject* rim = o.Find("Rim")) rim->SetActive(pieceType != 2);
    if (pieceType == 2) {
        body->shape = engine::SpriteRenderer::Shape::Polygon;
        body->points.clear();
        for (engine::Vector2 p : PawnOutline()) body->points.push_back(p * d);
        engine::SpriteRenderer& edge = Decoration(o, "Outline", order - 1);
        edge.shape = engine::SpriteRenderer::Shape::Polygon;
        edge.color = EDGE_COLOR;
        edge.points.clear();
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
