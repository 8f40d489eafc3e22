#pragma once

#include "engine/core/Math.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

class Canvas;

// The layout rectangle of a UI object, placed in its parent's rectangle by anchors (fractions of
// the parent's rectangle), a pivot (fraction of its own), the pivot's offset from the anchors'
// reference point and the size beyond the anchors' span. Rectangles are computed on demand from
// the hierarchy and the screen, so a change anywhere shows at once. Canvas units are screen pixels
// divided by the root canvas's scale factor; y points up.
class RectTransform : public UiBehaviour {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};

    // Bottom-left corner relative to the lower-left anchor, and top-right corner relative to the
    // upper-right anchor. Setting one keeps the other corner in place.
    Vector2 OffsetMin() const;
    void SetOffsetMin(Vector2 offset);
    Vector2 OffsetMax() const;
    void SetOffsetMax(Vector2 offset);
    // Both anchors at once, e.g. {0, 0}, {1, 1} to stretch over the parent.
    void SetAnchors(Vector2 min, Vector2 max) {
        anchorMin = min;
        anchorMax = max;
    }

    // The rectangle relative to the pivot, in canvas units.
    Rect LocalRect() const;
    // The rectangle in canvas units, origin at the canvas's bottom left.
    Rect CanvasRect() const;
    // The rectangle in screen pixels.
    Rect ScreenRect() const;
    Vector2 Size() const;
    // The pivot's point in canvas units and in screen pixels.
    Vector2 CanvasPosition() const;
    Vector2 ScreenPosition() const;

    // The rectangle this one takes inside `parent` (both in canvas units).
    Rect RectIn(const Rect& parent) const;
    // The rectangle this one is laid out in: the nearest ancestor's, or the root canvas's.
    Rect ParentRect() const;
    // The topmost canvas above (or on) this object; null outside any canvas.
    Canvas* RootCanvas() const;
    // Screen pixels per canvas unit (1 outside any canvas).
    float ScaleFactor() const;
};

inline Rect ScaleRect(const Rect& r, float s) {
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

}  // namespace engine
