/*
 * Shows messages one after another on the toast panel. Show starts a message at once when none is
 * up, and otherwise puts it in mList and enables Update. Display runs a coroutine that fills the
 * text, shows the panel, waits and hides it, clearing mIsShowing last. Update then starts the next
 * message, and switches itself off once the list is empty.
 */
#include "ui/Toast.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/core/World.h"
#include "ui/UiFind.h"

namespace ui {

Toast* Toast::Instance() { return engine::InstanceOf<Toast>(); }

void Toast::Awake() {
    GetWorld().SetInstance(this);
    panel = FindPanel(Object(), "ToastPanel");
    if (panel)
        if (engine::GameObject* t = panel->FindPath("Toast/Text")) mText = t->GetComponent<engine::Text>();
    // Per-frame processing runs only while messages wait.
    SetEnabled(false);
}

void Toast::OnDestroy() { GetWorld().ClearInstance(this); }

// A forced message replaces the one on the strip, but those already waiting stay queued behind it.
void Toast::Show(const std::string& text, int durationType, bool force) {
    float duration = durationType == DURATION_LONG ? LONG_SECONDS : SHORT_SECONDS;
    if (force) {
        if (mIsShowing) {
            StopCoroutine(mDisplay);
            if (panel) panel->SetActive(false);
            // The stopped routine never reaches its own reset of the flag, so it is done here.
            mIsShowing = false;
        }
        Display(text, duration);
        return;
    }
    if (mIsShowing) {
        // Only waiting messages are compared, so the text now on the strip can still be queued
        // once.
        bool waiting = std::any_of(mList.begin(), mList.end(), [&](const ToastClass& t) { return t.text == text; });
        if (!waiting && mList.size() < MAX_WAITING) mList.push_back({text, duration});
        SetEnabled(true);
        return;
    }
    Display(text, duration);
}

void Toast::Clear() {
    mList.clear();
    if (panel) panel->SetActive(false);
    SetEnabled(false);
}

void Toast::Update() {
    if (!mIsShowing && !mList.empty()) {
        ToastClass next = std::move(mList.front());
        mList.pop_front();
        Display(next.text, next.duration);
    } else if (mList.empty()) {
        SetEnabled(false);
    }
}

void Toast::OnApplicationQuit() { StopCoroutine(mDisplay); }

std::string Toast::CurrentText() const {
    return mIsShowing && panel && panel->ActiveInHierarchy() && mText ? mText->text : std::string();
}

void Toast::Display(const std::string& text, float duration) {
    mIsShowing = true;
    mDisplay = StartCoroutine(DisplayRoutine(text, duration));
}

// The text is taken by value because the routine outlives its caller: the message Update passes in
// is gone before the wait ends.
engine::Routine Toast::DisplayRoutine(std::string text, float duration) {
    mIsShowing = true;
    if (mText) mText->text = text;
    if (panel) panel->SetActive(true);
    co_await engine::Wait::Seconds(duration);
    if (panel) panel->SetActive(false);
    mIsShowing = false;
}

}  // namespace ui
