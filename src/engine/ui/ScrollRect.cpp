/*
 * Scrolls by changing the content's anchoredPosition and measuring the result in canvas units, so
 * no separate scroll offset is stored. GetBounds supplies the rectangles for the position getters,
 * SetAxis and Clamp. Wheel and drag write a raw position, then Clamp pulls the content back to the
 * view's edges and NotifyIfMoved invokes onValueChanged if the normalized position differs from
 * the last one seen. TakeBaseline has to run before a move, or the move itself becomes the first
 * reading and goes unreported.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {

namespace {
constexpr float EPSILON = 1e-3f;  // canvas units; below this the content fits the view

float Min(const Rect& r, int axis) {
    return axis == 0 ? r.x : r.y;
}
float Extent(const Rect& r, int axis) {
    return axis == 0 ? r.width : r.height;
}
float& Along(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
}  // namespace

RectTransform* ScrollRect::Content() const {
    return mContent.Get(Object(), "content", "RectTransform");
}

void ScrollRect::SetContent(RectTransform* content) {
    mContent.Set(content);
    // The new content's position is no change from the old content's, so the next reading becomes
    // the baseline and sends no event.
    mHasLastPosition = false;
}

RectTransform* ScrollRect::Viewport() const {
    return mViewport.Get(Object(), "viewport", "RectTransform");
}

void ScrollRect::SetViewport(RectTransform* viewport) {
    mViewport.Set(viewport);
    mHasLastPosition = false;
}

RectTransform* ScrollRect::ViewRectTransform() const {
    // An assigned viewport that cannot be found also falls back to the scroll view's own
    // rectangle.
    if (RectTransform* v = mViewport.Assigned() ? Viewport() : nullptr) return v;
    return Object().GetComponent<RectTransform>();
}

bool ScrollRect::GetBounds(Bounds& b) const {
    RectTransform* content = Content();
    RectTransform* view = ViewRectTransform();
    if (!content || !view) return false;
    // The content's size may wait for its layout; measure it as it will be drawn.
    if (auto* layout = content->Object().GetComponent<VerticalLayoutGroup>();
        layout && layout->IsActiveAndEnabled())
        layout->Apply();
    b.view = view->CanvasRect();
    b.content = content->CanvasRect();
    // Content smaller than the view counts as view-sized around its pivot, so it rests at the
    // pivot's side (a list anchored at the top stays at the top).
    if (b.content.width < b.view.width) {
        b.content.x -= (b.view.width - b.content.width) * content->pivot.x;
        b.content.width = b.view.width;
    }
    if (b.content.height < b.view.height) {
        // In a view from 0 to 200, content from 150 to 200 with pivot.y 1 moves down by 150 and
        // counts as 0 to 200, its top unmoved.
        b.content.y -= (b.view.height - b.content.height) * content->pivot.y;
        b.content.height = b.view.height;
    }
    return true;
}

float ScrollRect::HorizontalNormalizedPosition() const {
    Bounds b;
    if (!GetBounds(b)) return 0;
    float range = b.content.width - b.view.width;
    // There is no range to divide by, so the answer is one end or the other.
    if (range <= EPSILON) return b.view.x > b.content.x + EPSILON ? 1.0f : 0.0f;
    return Clamp01((b.view.x - b.content.x) / range);
}

float ScrollRect::VerticalNormalizedPosition() const {
    Bounds b;
    if (!GetBounds(b)) return 0;
    float range = b.content.height - b.view.height;
    if (range <= EPSILON) return b.view.y > b.content.y + EPSILON ? 1.0f : 0.0f;
    return Clamp01((b.view.y - b.content.y) / range);
}

void ScrollRect::SetAxis(int axis, float p) {
    Bounds b;
    RectTransform* content = Content();
    if (!content || !GetBounds(b)) return;
    float range = Extent(b.content, axis) - Extent(b.view, axis);
    if (range <= EPSILON) return;
    TakeBaseline();
    // Inverse of the getters: with the view at 0 and a range of 200, p = 0.25 wants the content's
    // low edge at -50, so content now at -200 moves by 150.
    float wantedMin = Min(b.view, axis) - Clamp01(p) * range;
    Along(content->anchoredPosition, axis) += wantedMin - Min(b.content, axis);
    NotifyIfMoved();
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    // Each axis notifies by itself, so a change on both invokes onValueChanged twice, first with
    // the new x and the old y.
    SetAxis(0, p.x);
    SetAxis(1, p.y);
}

void ScrollRect::SetHorizontalNormalizedPosition(float p) {
    SetAxis(0, p);
}

void ScrollRect::SetVerticalNormalizedPosition(float p) {
    SetAxis(1, p);
}

void ScrollRect::Scroll(float notches) {
    RectTransform* content = Content();
    if (!content) return;
    TakeBaseline();
    float amount = notches * scrollSensitivity;
    // Wheel up shows what lies above: the content moves down (or right, scrolling sideways).
    if (vertical)
        content->anchoredPosition.y -= amount;
    else if (horizontal)
        content->anchoredPosition.x += amount;
    else
        return;
    Clamp();
    NotifyIfMoved();
}

void ScrollRect::BeginDrag() {
    RectTransform* content = Content();
    if (!content) return;
    TakeBaseline();
    mDragStart = content->anchoredPosition;
    mDragging = true;
}

void ScrollRect::Drag(Vector2 totalDelta) {
    RectTransform* content = Content();
    if (!mDragging || !content) return;
    // Set from the start rather than added up, so a drag that overshot an edge must come back by
    // the overshoot before the content moves again.
    if (horizontal) content->anchoredPosition.x = mDragStart.x + totalDelta.x;
    if (vertical) content->anchoredPosition.y = mDragStart.y + totalDelta.y;
    Clamp();
    NotifyIfMoved();
}

void ScrollRect::Clamp() {
    Bounds b;
    RectTransform* content = Content();
    if (!content || !GetBounds(b)) return;
    Vector2 offset;
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal : vertical)) continue;
        float cMin = Min(b.content, axis), cMax = cMin + Extent(b.content, axis);
        float vMin = Min(b.view, axis), vMax = vMin + Extent(b.view, axis);
        // GetBounds made the content at least view-sized, so at most one side shows a gap. With
        // the view 0..100, content 20..320 moves by -20 and content -250..50 by +50.
        if (cMin > vMin)
            Along(offset, axis) = vMin - cMin;
        else if (cMax < vMax)
            Along(offset, axis) = vMax - cMax;
    }
    content->anchoredPosition = content->anchoredPosition + offset;
}

void ScrollRect::TakeBaseline() {
    if (mHasLastPosition) return;
    mLastPosition = NormalizedPosition();
    mHasLastPosition = true;
}

void ScrollRect::NotifyIfMoved() {
    if (!mHasLastPosition) {
        TakeBaseline();
        return;
    }
    Vector2 p = NormalizedPosition();
    if (p == mLastPosition) return;
    // Stored before the call, so that a handler that scrolls this view compares with the new
    // position.
    mLastPosition = p;
    onValueChanged.Invoke(p);
}

void ScrollRect::Awake() {
    mContent.Resolve(Object(), "content", "RectTransform", true);
    mViewport.Resolve(Object(), "viewport", "RectTransform", true);
    TakeBaseline();
}

void ScrollRect::LateUpdate() {
    // Content that shrank or grew since the last frame is brought back within the view.
    TakeBaseline();
    Clamp();
    // A resize alone can change the normalized position: 50 units below the view are 0.5 of a
    // range of 100 but 0.25 of 200.
    NotifyIfMoved();
}

}  // namespace engine
