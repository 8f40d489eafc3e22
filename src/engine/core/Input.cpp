/*
 * Gathers raw input events as they arrive and turns them into a steady picture of one frame. The
 * Queue methods write only to pending fields; BeginFrame publishes these into the fields that the
 * getters read, then resets them. An event queued after BeginFrame therefore stays unseen until
 * the next call. Mouse buttons are replayed in order, while touches advance by at most one event
 * per finger, with the surplus carried over to later frames.
 */
#include "engine/core/Input.h"

#include <algorithm>

namespace engine {

float Input::GetAxis(std::string_view name) const {
    if (name == "Mouse X") return mMouseDelta.x * MOUSE_AXIS_SCALE;
    if (name == "Mouse Y") return mMouseDelta.y * MOUSE_AXIS_SCALE;
    if (name == "Mouse ScrollWheel") return mWheel * WHEEL_AXIS_SCALE;
    return 0;
}

void Input::QueueMouseMove(Vector2 position) {
    mPendingMove = true;
    mPendingMousePosition = position;
}

// The position is queued even when the button is out of range; only the button event is dropped,
// because BeginFrame uses the number as an index into three-element arrays.
void Input::QueueMouseButton(int button, bool down, Vector2 position) {
    QueueMouseMove(position);
    if (Valid(button)) mPendingButtons.push_back({button, down});
}

void Input::QueueWheel(float notches) { mPendingWheel += notches; }

void Input::QueueTouch(int fingerId, Vector2 position) { mPendingTouches.push_back({fingerId, position, false, false}); }

void Input::QueueTouchEnd(int fingerId, Vector2 position, bool canceled) {
    mPendingTouches.push_back({fingerId, position, true, canceled});
}

void Input::BeginFrame() {
    // Mouse.
    for (int b = 0; b < 3; ++b) mDown[b] = mUp[b] = false;
    // Replaying in order lets a press and release within one frame set both mDown and mUp and
    // leave mHeld false. A release with no press before it is ignored.
    for (const auto& e : mPendingButtons) {
        if (e.down) {
            mDown[e.button] = true;
            mHeld[e.button] = true;
        } else if (mHeld[e.button] || mDown[e.button]) {
            mUp[e.button] = true;
            mHeld[e.button] = false;
        }
    }
    mPendingButtons.clear();
    if (mPendingMove) {
        mMousePosition = mPendingMousePosition;
        mMousePresent = true;
        mPendingMove = false;
    }
    // Several moves in one frame collapse into the last position, so the delta spans the whole
    // frame; without a move it is zero.
    mMouseDelta = mMousePosition - mLastMousePosition;
    mLastMousePosition = mMousePosition;
    mWheel = mPendingWheel;
    mPendingWheel = 0;

    // Keys and text.
    mEscapeDown = mPendingEscape;
    mPendingEscape = false;
    mUndoDown = mPendingUndo;
    mPendingUndo = false;
    mTypedText = std::move(mPendingText);
    // A moved-from string has unspecified contents, so it is cleared before more text is appended.
    mPendingText.clear();
    mBackspaces = mPendingBackspaces;
    mPendingBackspaces = 0;
    mReturnDown = mPendingReturn;
    mPendingReturn = false;
    for (int i = 0; i < static_cast<int>(NavKey::Count); ++i) {
        mNavDown[i] = mPendingNav[i];
        mPendingNav[i] = false;
        // Held state is copied without a reset, since it lasts until SetNavKeyHeld changes it.
        mNavHeld[i] = mPendingHeld[i];
    }

    // Touches: fingers that ended last frame go; the others are stationary unless told otherwise.
    std::erase_if(mTouches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : mTouches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    std::vector<PendingTouch> later;
    std::vector<int> seen;
    // If finger 1 queues a touch and its end together, it is Began in this frame and Ended in the
    // next, then erased in the one after.
    for (const auto& p : mPendingTouches) {
        // One change per finger per frame: a press and release queued together span two frames.
        if (std::find(seen.begin(), seen.end(), p.fingerId) != seen.end()) {
            later.push_back(p);
            continue;
        }
        seen.push_back(p.fingerId);
        auto it = std::find_if(mTouches.begin(), mTouches.end(), [&](const Touch& t) { return t.fingerId == p.fingerId; });
        if (it == mTouches.end()) {
            if (p.end) continue;  // never went down
            mTouches.push_back({p.fingerId, TouchPhase::Began, p.position, {}});
            continue;
        }
        // The delta needs the old position, so it is taken before the position is overwritten.
        it->deltaPosition = p.position - it->position;
        it->position = p.position;
        if (p.end) it->phase = p.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        else it->phase = it->deltaPosition == Vector2{} ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    // Deferred events keep their order and stand ahead of those queued later.
    mPendingTouches = std::move(later);
}

bool Input::AnyNavKeyDown() const {
    for (bool down : mNavDown)
        if (down) return true;
    return false;
}

}  // namespace engine
