#pragma once

#include <deque>
#include <string>

#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace ui {

// Short messages in a strip over the current screen, one at a time, in the order asked for.
class Toast : public engine::Component {
public:
    static constexpr int DURATION_SHORT = 0;
    static constexpr int DURATION_LONG = 1;
    static constexpr float SHORT_SECONDS = 2.0f;
    static constexpr float LONG_SECONDS = 3.5f;
    // Peers can raise toasts (readiness, rematch, errors) as fast as they send: past this many
    // waiting messages, about a minute of reading, new ones are dropped; a text already waiting is
    // not queued a second time.
    static constexpr size_t MAX_WAITING = 16;

    struct ToastClass {
        std::string text;
        float duration;
    };

    static Toast* Instance();

    void Show(const std::string& text, int durationType) { Show(text, durationType, false); }
    void Show(const std::string& text, int durationType, bool force);
    void Clear();

    engine::GameObject* panel = nullptr;

    // For automation and tests.
    bool IsShowing() const { return mIsShowing; }
    size_t Queued() const { return mList.size(); }
    // The message on the strip now, or empty when it is hidden.
    std::string CurrentText() const;

    void Awake() override;
    void Update() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    void Display(const std::string& text, float duration);
    engine::Routine DisplayRoutine(std::string text, float duration);

    engine::Text* mText = nullptr;
    std::deque<ToastClass> mList;
    bool mIsShowing = false;
    engine::RoutineHandle mDisplay;
};

}  // namespace ui
