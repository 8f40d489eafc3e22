#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// The keys that move and press the keyboard focus of the interface. BackTab is Shift+Tab.
enum class NavKey { Tab, BackTab, Up, Down, Left, Right, Return, Space, Count };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;       // pixels, origin bottom left
    Vector2 deltaPosition;  // since the previous frame
};

// The input of one frame. A backend fills the raw events with the setters between frames;
// BeginFrame turns them into this frame's state.
class Input {
public:
    static constexpr float MOUSE_AXIS_SCALE = 0.1f;  // axis units per pixel of pointer motion
    static constexpr float WHEEL_AXIS_SCALE = 0.1f;  // axis units per wheel notch

    // Reading (what components use).
    int TouchCount() const { return static_cast<int>(mTouches.size()); }
    const Touch& GetTouch(int i) const { return mTouches.at(static_cast<size_t>(i)); }
    const std::vector<Touch>& Touches() const { return mTouches; }
    bool GetMouseButtonDown(int button) const { return Valid(button) && mDown[button]; }
    bool GetMouseButton(int button) const { return Valid(button) && mHeld[button]; }
    bool GetMouseButtonUp(int button) const { return Valid(button) && mUp[button]; }
    Vector2 MousePosition() const { return mMousePosition; }
    bool MousePresent() const { return mMousePresent; }
    // "Mouse X", "Mouse Y" (pointer motion this frame) and "Mouse ScrollWheel"; 0 for other names.
    float GetAxis(std::string_view name) const;
    bool GetEscapeDown() const { return mEscapeDown; }
    // A full-screen layer over the application (an ad, say) takes this frame's back key for itself.
    void ConsumeEscape() { mEscapeDown = false; }
    // Text typed this frame (UTF-8) and editing keys, for the focused input field.
    const std::string& TypedText() const { return mTypedText; }
    int BackspaceCount() const { return mBackspaces; }
    bool ReturnDown() const { return mReturnDown; }
    bool GetNavKeyDown(NavKey key) const { return mNavDown[static_cast<int>(key)]; }
    bool AnyNavKeyDown() const;
    // Whether the key is held down, as a real keyboard reports it: an arrow held while another
    // goes down makes a diagonal on the board. Scripted presses are never held.
    bool GetNavKey(NavKey key) const { return mNavHeld[static_cast<int>(key)]; }
    // Ctrl+Z: take back the last move.
    bool UndoDown() const { return mUndoDown; }

    // Feeding (what the backends and the headless runner use); takes effect at the next BeginFrame.
    void QueueMouseMove(Vector2 position);
    void QueueMouseButton(int button, bool down, Vector2 position);
    void QueueWheel(float notches);
    void QueueEscape() { mPendingEscape = true; }
    void QueueText(std::string_view utf8) { mPendingText += utf8; }
    void QueueBackspace() { ++mPendingBackspaces; }
    void QueueReturn() {
        mPendingReturn = true;
        QueueNavKey(NavKey::Return);
    }
    void QueueNavKey(NavKey key) { mPendingNav[static_cast<int>(key)] = true; }
    void SetNavKeyHeld(NavKey key, bool held) { mPendingHeld[static_cast<int>(key)] = held; }
    void QueueUndo() { mPendingUndo = true; }
    // A finger's position for the next frame; phase derives from what the finger did before.
    void QueueTouch(int fingerId, Vector2 position);
    void QueueTouchEnd(int fingerId, Vector2 position, bool canceled = false);

    void BeginFrame();

private:
    static bool Valid(int b) { return b >= 0 && b < 3; }
    struct PendingTouch {
        int fingerId;
        Vector2 position;
        bool end;
        bool canceled;
    };

    std::vector<Touch> mTouches;
    bool mDown[3] = {}, mHeld[3] = {}, mUp[3] = {};
    Vector2 mMousePosition, mMouseDelta, mLastMousePosition;
    bool mMousePresent = false;
    float mWheel = 0;
    bool mEscapeDown = false;
    std::string mTypedText;
    int mBackspaces = 0;
    bool mReturnDown = false;
    bool mNavDown[static_cast<int>(NavKey::Count)] = {};

    struct PendingButton {
        int button;
        bool down;
    };
    std::vector<PendingButton> mPendingButtons;
    std::vector<PendingTouch> mPendingTouches;
    bool mPendingMove = false;
    Vector2 mPendingMousePosition;
    float mPendingWheel = 0;
    bool mPendingEscape = false;
    std::string mPendingText;
    int mPendingBackspaces = 0;
    bool mPendingReturn = false;
    bool mPendingNav[static_cast<int>(NavKey::Count)] = {};
    bool mNavHeld[static_cast<int>(NavKey::Count)] = {};
    bool mPendingHeld[static_cast<int>(NavKey::Count)] = {};
    bool mUndoDown = false;
    bool mPendingUndo = false;
};

}  // namespace engine
