#pragma once

#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class Text;

// A one- or multi-line text entry. A click focuses it: the platform's touch keyboard opens and the
// event system sends it the typed text, backspaces and Return. It loses focus on Return (single
// line), on a press elsewhere, or when disabled; then the keyboard closes and onEndEdit runs once.
// The caret is always at the end of the text.
class InputField : public Selectable {
public:
    enum class LineType { SingleLine, MultiLineNewline };
    // What typing may add: any printable text (Standard, Password), letters and digits, a signed
    // integer, a signed decimal, an e-mail address, or digits (Pin). Password and Pin show '*'.
    enum class ContentType {
        Standard,
        Alphanumeric,
        IntegerNumber,
        DecimalNumber,
        EmailAddress,
        Password,
        Pin
    };

    int characterLimit = 0;  // in characters (code points); 0 for no limit
    LineType lineType = LineType::SingleLine;
    ContentType contentType = ContentType::Standard;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    const std::string& Text() const { return mText; }
    // Replaces the text (cut to characterLimit) and invokes onValueChanged if it changed.
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    // Characters before the caret.
    size_t CaretPosition() const;

    // The text widget that shows the text, and the graphic shown while the text is empty.
    engine::Text* TextComponent() const;
    void SetTextComponent(engine::Text* text);
    void SetTextComponentPath(std::string path) { mTextComponent.SetPath(std::move(path)); }
    Graphic* Placeholder() const;
    void SetPlaceholder(Graphic* placeholder);
    void SetPlaceholderPath(std::string path) { mPlaceholder.SetPath(std::move(path)); }

    bool IsFocused() const { return mFocused; }
    void ActivateInputField();
    void DeactivateInputField();

    // Editing while focused (the event system calls these with the frame's keyboard input).
    void ProcessText(std::string_view utf8);
    void ProcessBackspace();
    void ProcessReturn();

    void Click() override { ActivateInputField(); }
    void Awake() override;
    void OnDisable() override { DeactivateInputField(); }
    // Escape on the keyboard cancels the edit: the text goes back to what it was, and the edit ends.
    void Update() override;

    // Characters (code points) of a UTF-8 text.
    static size_t CharacterCount(std::string_view utf8);

protected:
    void OnInteractableChanged() override;
    void ResolveReferences(bool report) override;

private:
    void Assign(std::string text, bool notify);
    bool Accepts(char32_t c) const;
    void UpdateDisplay();

    std::string mText;
    std::string mTextAtFocus;  // what a cancelled edit goes back to
    bool mFocused = false;
    UiRef<engine::Text> mTextComponent;
    UiRef<Graphic> mPlaceholder;
};

}  // namespace engine
