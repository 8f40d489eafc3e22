#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

class Graphic;
class World;

// One graphic as a canvas draws it: its rectangle in screen pixels and, inside a scroll view, the
// viewport rectangle it is clipped to.
struct UiGraphicEntry {
    Graphic* graphic = nullptr;
    Rect screenRect;
    Rect clipRect;
    bool clipped = false;
};

// The root of a UI tree, drawn over the scene in screen space. Its rectangle is the whole screen in
// canvas units; a CanvasScaler on the same object sets how many pixels a canvas unit takes. Higher
// sortingOrder draws on top of lower. A canvas inside another canvas is part of the outer one.
class Canvas : public UiBehaviour {
public:
    int sortingOrder = 0;

    // Screen pixels per canvas unit, recomputed from the world's screen on every call.
    float ScaleFactor() const;
    bool IsRootCanvas() const;
    Canvas* RootCanvas() const;
    // (0, 0, screen size / scale factor): the rectangle of the root in canvas units.
    Rect RootRect() const;
    Vector2 ScreenToCanvas(Vector2 screen) const { return screen / ScaleFactor(); }

    // The active, enabled graphics of this canvas in drawing order (depth first: a parent before
    // its children, earlier siblings before later ones), so the last entry is on top.
    void CollectGraphics(std::vector<UiGraphicEntry>& out) const;
    // The active, enabled root canvases of a world from bottom to top: by sortingOrder, and in
    // scene order among equal orders.
    static std::vector<Canvas*> RootCanvases(World& world);
};

}  // namespace engine
