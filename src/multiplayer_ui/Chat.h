#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "presentation/Prefab.h"

namespace engine {
class Text;
}

namespace multiplayer_ui {

// The chat of a match: a button that opens a panel of the lines sent by every participant, and an
// entry typed on the touch keyboard. Lines are plain text, shown exactly as their sender wrote them.
class Chat : public engine::Component {
public:
    static constexpr const char* PANEL = "ChatPanel";
    static constexpr const char* PLACEHOLDER = "Enter message...";
    static constexpr size_t MAX_LINES = 50;
    // Longest line kept, in characters: a peer cannot flood the panel with one huge line.
    static constexpr size_t MAX_LINE_CHARS = 500;
    static constexpr engine::Color BUTTON_NORMAL{1, 1, 1, 1};
    static constexpr engine::Color BUTTON_UNREAD{0.22352941f, 0.6666667f, 0.84705883f, 1};
    static constexpr engine::Vector2 BUTTON_CLOSED{-65, 65};
    // The button keeps its corner under the lines when the chat opens: anywhere above them it
    // would lie on the screen's controls (the rules button in landscape, a seat's switch in portrait).
    static constexpr engine::Vector2 BUTTON_OPEN = BUTTON_CLOSED;

    static Chat* Instance();

    engine::GameObject* panel = nullptr;
    presentation::Prefab messageTemplate;

    bool opened() const;
    void SetPanelVisibility(bool v);
    void SwitchVisibility();
    void ShowChat();
    void HideChat();
    void AddMessage(const std::string& message);
    void SendMessage();
    void ShowTouchKeyboard();
    void Clear();

    // For automation and tests.
    std::vector<std::string> Lines() const;
    std::string EntryText() const;
    bool Tinted() const;
    bool KeyboardOpen() const { return mKeyboard; }
    const char* State() const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::GameObject* Inner() const;
    engine::GameObject* Button() const;
    engine::GameObject* LinesContainer() const;
    void SetEntry(const std::string& text);
    void ScrollToBottom();
    void CloseKeyboard();
    void PlaceButton(engine::Vector2 at);

    engine::Text* mText = nullptr;
    bool mKeyboard = false;  // the touch keyboard is open for this chat
    std::vector<engine::GameObject*> mLines;
};

}  // namespace multiplayer_ui
