#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

class RectTransform;

// A scroll view: moves its content under its viewport by dragging and by the mouse wheel, never
// past the content's edges. Presses on the content are clipped to the viewport. The normalized
// position runs 0..1 on each axis: horizontal 0 is the left end, vertical 1 the top.
class ScrollRect : public UiBehaviour {
public:
    bool horizontal = true;
    bool vertical = true;
    float scrollSensitivity = 30;  // canvas units per wheel notch
    Event<Vector2> onValueChanged;

    RectTransform* Content() const;
    void SetContent(RectTransform* content);
    void SetContentPath(std::string path) {
        mContent.SetPath(std::move(path));
        mHasLastPosition = false;
    }
    // The clipping rectangle; without one, the scroll view's own rectangle clips.
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* viewport);
    void SetViewportPath(std::string path) {
        mViewport.SetPath(std::move(path));
        mHasLastPosition = false;
    }
    RectTransform* ViewRectTransform() const;

    Vector2 NormalizedPosition() const {
        return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()};
    }
    void SetNormalizedPosition(Vector2 p);
    float HorizontalNormalizedPosition() const;
    float VerticalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float p);
    void SetVerticalNormalizedPosition(float p);

    // Mouse wheel: positive notches scroll towards the top (or the left when only horizontal).
    void Scroll(float notches);
    // A drag in canvas units, measured from where the drag began.
    void BeginDrag();
    void Drag(Vector2 totalDelta);
    void EndDrag() { mDragging = false; }
    bool IsDragging() const { return mDragging; }

    bool IsPointerHandler() const override { return true; }
    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override { mDragging = false; }

private:
    struct Bounds {
        Rect view, content;
    };
    bool GetBounds(Bounds& b) const;
    void SetAxis(int axis, float p);
    void Clamp();
    // onValueChanged compares with the position last seen; the first reading only sets it.
    void TakeBaseline();
    void NotifyIfMoved();

    UiRef<RectTransform> mContent;
    UiRef<RectTransform> mViewport;
    Vector2 mDragStart;
    bool mDragging = false;
    Vector2 mLastPosition;
    bool mHasLastPosition = false;
};

}  // namespace engine
