/*
 * Flattens the UI tree into lists of graphics with their pixel rectangles, for drawing and for
 * finding what lies under a point. RootCanvases finds the outermost canvases, and CollectGraphics
 * walks one of them with a Collector that already knows the viewports of the enabled scroll views.
 * Layout is passed down in canvas units and scaled to pixels at each object. The entries hold
 * plain pointers, so they are only good until the tree changes.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/core/World.h"

namespace engine {

namespace {

Rect Intersect(const Rect& a, const Rect& b) {
    // Spans 0..100 and 150..200 give x0 = 150 and a width of -50. Intersecting that again can only
    // move the edges further apart, so it stays empty.
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // An empty intersection keeps a negative size, so that it contains no point at all.
    return {x0, y0, x1 - x0, y1 - y0};
}

struct Collector {
    std::vector<UiGraphicEntry>& out;
    std::vector<const RectTransform*> viewports;
    float scale;

    // canvasRect is in canvas units, clip in pixels. The clip is passed by value, so a viewport
    // narrows it for itself and its descendants but not for its siblings.
    void Visit(const GameObject& o, const Rect& canvasRect, Rect clip, bool clipped) {
        RectTransform* rt = o.GetComponent<RectTransform>();
        Rect screen = ScaleRect(canvasRect, scale);
        if (rt && std::find(viewports.begin(), viewports.end(), rt) != viewports.end()) {
            clip = clipped ? Intersect(clip, screen) : screen;
            clipped = true;
        }
        if (rt) {
            for (const auto& c : o.Components()) {
                auto* g = dynamic_cast<Graphic*>(c.get());
                if (g && g->IsActiveAndEnabled()) out.push_back({g, screen, clip, clipped});
            }
        }
        for (const auto& child : o.Children()) {
            if (!child->ActiveInHierarchy() || child->IsDestroyed()) continue;
            RectTransform* crt = child->GetComponent<RectTransform>();
            // An object without a RectTransform hands its parent's rectangle on to its children.
            Visit(*child, crt ? crt->RectIn(canvasRect) : canvasRect, clip, clipped);
        }
    }
};

void FindRootCanvases(const GameObject& o, std::vector<Canvas*>& out) {
    if (!o.ActiveInHierarchy() || o.IsDestroyed()) return;
    if (auto* c = o.GetComponent<Canvas>()) {
        // A canvas's subtree belongs to it, nested canvases included.
        if (c->IsActiveAndEnabled()) out.push_back(c);
        return;
    }
    for (const auto& child : o.Children()) FindRootCanvases(*child, out);
}

}  // namespace

float Canvas::ScaleFactor() const {
    Canvas* root = RootCanvas();
    // The root's own root is itself, so this recurses one step at most.
    if (root != this) return root->ScaleFactor();
    auto* scaler = Object().GetComponent<CanvasScaler>();
    return scaler && scaler->Enabled() ? scaler->ScaleFactor() : 1.0f;
}

bool Canvas::IsRootCanvas() const {
    return RootCanvas() == this;
}

Canvas* Canvas::RootCanvas() const {
    const Canvas* root = this;
    // The walk goes on to the top instead of stopping at the first canvas, so the last one found
    // is the outermost. A disabled canvas counts too.
    for (GameObject* o = Object().Parent(); o; o = o->Parent())
        if (auto* c = o->GetComponent<Canvas>()) root = c;
    return const_cast<Canvas*>(root);
}

Rect Canvas::RootRect() const {
    const ScreenInfo& s = GetWorld().Screen();
    // At a factor of 2 a screen 1080 pixels wide is 540 units wide.
    float k = ScaleFactor();
    return {0, 0, static_cast<float>(s.width) / k, static_cast<float>(s.height) / k};
}

void Canvas::CollectGraphics(std::vector<UiGraphicEntry>& out) const {
    if (!Object().ActiveInHierarchy()) return;
    Collector c{out, {}, ScaleFactor()};
    std::vector<ScrollRect*> scrolls;
    Object().GetComponentsInChildren(scrolls);
    for (ScrollRect* s : scrolls)
        if (s->IsActiveAndEnabled())
            if (RectTransform* v = s->ViewRectTransform()) c.viewports.push_back(v);
    Rect own = RootRect();
    // A nested canvas starts from its own rectangle, not the whole screen.
    if (!IsRootCanvas())
        if (auto* rt = Object().GetComponent<RectTransform>()) own = rt->CanvasRect();
    c.Visit(Object(), own, {}, false);
}

std::vector<Canvas*> Canvas::RootCanvases(World& world) {
    std::vector<Canvas*> out;
    FindRootCanvases(world.Root(), out);
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

}  // namespace engine
