#pragma once

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

class Graphic;
class Input;
enum class NavKey;
class InputField;
class ScrollRect;
class Selectable;

// Routes the pointer and the keyboard to the UI, once per frame, for the one event system of a
// world. The pointer is mouse button 0 or the first touch. A press goes to the topmost raycast
// target under it (higher canvas sortingOrder first, then the later in drawing order), and from
// there up the hierarchy to the nearest object with a handler (a selectable, a scroll view, a
// click trigger); every enabled handler on that object gets it. A release over the same object is
// a click. A drag beyond the threshold cancels the click and scrolls the nearest scroll view; the
// wheel scrolls the scroll view under the mouse. A press anywhere but on the focused input field
// ends its edit; typed text goes to the focused field.
class EventSystem : public UiBehaviour {
public:
    static constexpr float MIN_DRAG_THRESHOLD = 10;  // pixels
    static constexpr float DRAG_THRESHOLD_INCHES =
        0.04f;  // so a finger's wobble on a dense screen is no drag

    // Pixels the pointer must travel from the press before a drag starts.
    float DragThreshold() const;

    // The topmost raycast-target graphic at a screen point, honouring scroll view clipping.
    Graphic* RaycastTopGraphic(Vector2 screen) const;
    GameObject* RaycastTop(Vector2 screen) const;
    bool IsPointerOverUI(Vector2 screen) const { return RaycastTopGraphic(screen) != nullptr; }
    // For the current pointer: the first touch, else the mouse.
    bool IsPointerOverUI() const;
    // The object a press at this point would go to (null if none or nothing handles it).
    GameObject* PressTargetAt(Vector2 screen) const;

    // The selected widget: set by a press on an interactable selectable, cleared by a press on
    // anything else. Selecting an object without a selectable clears the selection.
    GameObject* CurrentSelected() const;
    void SetSelected(GameObject* object);
    InputField* FocusedField() const;

    // Keyboard focus: Tab, Shift+Tab and the arrows move the selection among the controls a press
    // could reach now (interactable, on screen, not covered by a dialog), Return and Space press
    // it. The focus is shown (FocusVisible) from the first focus key until the next pointer press.
    bool FocusVisible() const { return mFocusVisible && CurrentSelected() && CurrentSelected()->ActiveInHierarchy(); }
    // The reachable controls in reading order: top to bottom, then left to right.
    std::vector<Selectable*> NavigableSelectables() const;
    void MoveFocus(NavKey key);
    // Another part of the application (the game's board) can take the focus keys: while its claim
    // answers true, the arrows, Tab, Return and Space neither move nor press the focus. One claim at
    // a time; its owner removes it before it goes away.
    void SetFocusKeysClaim(const void* owner, std::function<bool()> claim);
    void RemoveFocusKeysClaim(const void* owner);
    bool FocusKeysClaimed() const { return mClaim && mClaim(); }
    // Whether this frame's focus keys moved or pressed the focus (so that a claim that starts in the
    // same frame, when the key pressed a play button, say, does not use them a second time).
    bool FocusKeysUsedThisFrame() const;

    // For the selectables' visual state.
    GameObject* PressedObject() const;
    bool IsPressing(const GameObject& object) const;  // pressed and the pointer still over it
    bool IsHovering(const GameObject& object) const;
    bool IsDragging() const { return mPointer.dragging; }

    void Awake() override;
    void OnDestroy() override;
    void OnDisable() override;
    void Update() override;

private:
    friend class InputField;
    void FocusField(InputField& field);
    void FieldUnfocused(InputField& field);

    struct Pointer {
        bool active = false;
        bool touch = false;
        int fingerId = 0;
        Vector2 pressPosition;
        Vector2 position;
        UiLink<UiBehaviour> press;  // a handler on the pressed object
        bool pressInside = false;
        bool eligibleForClick = false;
        UiLink<ScrollRect> drag;
        bool dragging = false;
    };

    void ProcessKeyboard(const Input& in);
    void ProcessNavigation(const Input& in);
    void MoveFocusAmong(NavKey key);
    bool InReachableList(GameObject& o) const;
    static Rect NavRect(const Selectable& s);
    void ScrollIntoView(GameObject& o);
    void ProcessPointer(const Input& in);
    void ProcessWheel(const Input& in);
    void ProcessHover(const Input& in);
    void Press(Vector2 position, bool touch, int fingerId);
    void Move(Vector2 position);
    void Release(Vector2 position);
    void Cancel();
    void EndPointer();
    UiBehaviour* HandlerAt(Vector2 screen) const;

    Pointer mPointer;
    UiLink<UiBehaviour> mHover;
    UiLink<Selectable> mSelected;
    UiLink<InputField> mFocused;
    bool mFocusVisible = false;
    long long mNavigationFrame = -1;
    const void* mClaimOwner = nullptr;
    std::function<bool()> mClaim;
};

}  // namespace engine
