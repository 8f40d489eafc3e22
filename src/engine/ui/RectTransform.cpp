/*
 * Turns anchors, pivot, offset and size into rectangles. Each query walks up the parents until it
 * meets a root canvas or runs out of them, then resolves back down through RectIn; nothing is
 * stored, so a changed field shows in the next call, at a cost that grows with depth. Screen
 * values are canvas values times the root canvas's scale.
 */
#include "engine/ui/RectTransform.h"

#include "engine/ui/Canvas.h"
#include "engine/core/World.h"

namespace engine {

namespace {
Vector2 Mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}
}  // namespace

Vector2 RectTransform::OffsetMin() const {
    return anchoredPosition - Mul(sizeDelta, pivot);
}

Vector2 RectTransform::OffsetMax() const {
    return anchoredPosition + Mul(sizeDelta, Vector2{1, 1} - pivot);
}

void RectTransform::SetOffsetMin(Vector2 offset) {
    // Moves the lower-left corner and leaves the upper-right one. With pivot 0.5, size 100 and
    // position 0, going from -50 to -30 gives size 80 and position 10, so the upper edge stays at
    // 50.
    Vector2 d = offset - OffsetMin();
    sizeDelta = sizeDelta - d;
    anchoredPosition = anchoredPosition + Mul(d, Vector2{1, 1} - pivot);
}

void RectTransform::SetOffsetMax(Vector2 offset) {
    Vector2 d = offset - OffsetMax();
    sizeDelta = sizeDelta + d;
    anchoredPosition = anchoredPosition + Mul(d, pivot);
}

Rect RectTransform::RectIn(const Rect& parent) const {
    Vector2 origin{parent.x, parent.y};
    Vector2 size{parent.width, parent.height};
    Vector2 lo = origin + Mul(anchorMin, size);
    Vector2 hi = origin + Mul(anchorMax, size);
    // sizeDelta is added to the anchor span: in a parent 200 wide, anchors 0 to 1 and sizeDelta
    // -20 give width 180, and with pivot 0.5 and no offset the left edge lies at 10.
    Vector2 own = (hi - lo) + sizeDelta;
    Vector2 pivotPoint = lo + Mul(hi - lo, pivot) + anchoredPosition;
    Vector2 corner = pivotPoint - Mul(own, pivot);
    return {corner.x, corner.y, own.x, own.y};
}

Rect RectTransform::ParentRect() const {
    // Ancestors with neither a rectangle nor a root canvas are skipped.
    for (GameObject* p = Object().Parent(); p; p = p->Parent()) {
        if (auto* rt = p->GetComponent<RectTransform>()) return rt->CanvasRect();
        if (auto* c = p->GetComponent<Canvas>(); c && c->IsRootCanvas()) return c->RootRect();
    }
    const ScreenInfo& s = GetWorld().Screen();
    return {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}

Rect RectTransform::CanvasRect() const {
    if (auto* c = Object().GetComponent<Canvas>(); c && c->IsRootCanvas()) return c->RootRect();
    return RectIn(ParentRect());
}

Rect RectTransform::LocalRect() const {
    Vector2 size = Size();
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::Size() const {
    Rect r = CanvasRect();
    return {r.width, r.height};
}

Vector2 RectTransform::CanvasPosition() const {
    Rect r = CanvasRect();
    return Vector2{r.x, r.y} + Mul(Vector2{r.width, r.height}, pivot);
}

Rect RectTransform::ScreenRect() const {
    return ScaleRect(CanvasRect(), ScaleFactor());
}

Vector2 RectTransform::ScreenPosition() const {
    return CanvasPosition() * ScaleFactor();
}

Canvas* RectTransform::RootCanvas() const {
    // The walk does not stop at the first canvas, so the outermost one wins over nested ones.
    Canvas* root = nullptr;
    for (GameObject* o = &Object(); o; o = o->Parent())
        if (auto* c = o->GetComponent<Canvas>()) root = c;
    return root;
}

float RectTransform::ScaleFactor() const {
    Canvas* c = RootCanvas();
    return c ? c->ScaleFactor() : 1.0f;
}

}  // namespace engine
