/*
 * Edits a UTF-8 string one code point at a time and mirrors it into a text widget and a
 * placeholder. Typed input passes through decoding, the character limit and the content filter,
 * then reaches Assign, which stores the text, refreshes the display and notifies listeners in that
 * order. Focus brackets an edit: activation records the starting text and opens the keyboard,
 * deactivation closes it and reports the final text. The typing methods do nothing without focus,
 * while SetText works at any time and skips the content filter.
 */
#include "engine/ui/InputField.h"

#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/core/World.h"

namespace engine {

namespace {

bool IsContinuation(char b) {
    return (static_cast<unsigned char>(b) & 0xC0) == 0x80;
}

// Decodes the code point at `i`; returns its length in bytes, or 0 for a malformed sequence.
size_t DecodeUtf8(std::string_view s, size_t i, char32_t& out) {
    auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        out = b;
        return 1;
    }
    size_t len;
    char32_t cp;
    if ((b & 0xE0) == 0xC0) {
        len = 2;
        cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3;
        cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4;
        cp = b & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as malformed, which also keeps the loop
    // below from reading past the end.
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        if (!IsContinuation(s[i + k])) return 0;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    // Indexed by sequence length: the smallest code point that needs that many bytes. It refuses
    // overlong forms, such as C0 80 for 0, while E2 82 AC gives 0x20AC, above the minimum of
    // 0x800, and passes.
    static constexpr char32_t MIN_OF_LENGTH[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < MIN_OF_LENGTH[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    out = cp;
    return len;
}

// The first `chars` characters of a UTF-8 text.
std::string_view FirstCharacters(std::string_view s, size_t chars) {
    size_t seen = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (IsContinuation(s[i])) continue;
        // Cuts only in front of a lead byte, so no character is split: two characters of "aéb" (61
        // C3 A9 62) are the first three bytes.
        if (seen == chars) return s.substr(0, i);
        ++seen;
    }
    return s;
}

bool IsAsciiDigit(char32_t c) {
    return c >= '0' && c <= '9';
}
bool IsAsciiLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

size_t InputField::CharacterCount(std::string_view utf8) {
    size_t n = 0;
    for (char b : utf8) n += IsContinuation(b) ? 0 : 1;
    return n;
}

void InputField::SetText(std::string text) {
    Assign(std::move(text), true);
}

void InputField::SetTextWithoutNotify(std::string text) {
    Assign(std::move(text), false);
}

size_t InputField::CaretPosition() const {
    return CharacterCount(mText);
}

void InputField::Assign(std::string text, bool notify) {
    if (characterLimit > 0) text.resize(FirstCharacters(text, static_cast<size_t>(characterLimit)).size());
    // Compared after the cut, so with a limit of 3, setting "abcd" over "abc" is no change and
    // raises no event.
    bool changed = text != mText;
    mText = std::move(text);
    UpdateDisplay();
    if (changed && notify) {
        std::string copy = mText;  // a listener may set the text again
        onValueChanged.Invoke(copy);
    }
}

engine::Text* InputField::TextComponent() const {
    return mTextComponent.Get(Object(), "textComponent", "Text");
}

void InputField::SetTextComponent(engine::Text* text) {
    mTextComponent.Set(text);
    UpdateDisplay();
}

Graphic* InputField::Placeholder() const {
    return mPlaceholder.Get(Object(), "placeholder", "Graphic");
}

void InputField::SetPlaceholder(Graphic* placeholder) {
    mPlaceholder.Set(placeholder);
    UpdateDisplay();
}

void InputField::UpdateDisplay() {
    if (engine::Text* t = mTextComponent.Quiet(Object())) {
        bool masked = contentType == ContentType::Password || contentType == ContentType::Pin;
        // One star for each code point, not each byte, so a two-byte "é" shows as a single star.
        t->text = masked ? std::string(CharacterCount(mText), '*') : mText;
    }
    if (Graphic* p = mPlaceholder.Quiet(Object())) p->SetEnabled(mText.empty());
}

void InputField::ActivateInputField() {
    if (mFocused || !CanClick()) return;
    // Ends the edit of the field focused before, so its keyboard closes before this one opens.
    if (auto* es = GetWorld().GetInstance<EventSystem>()) es->FocusField(*this);
    if (!CanClick()) return;  // that field's end-of-edit handler turned this one off
    mFocused = true;
    // Taken before any typing, so that Update can put it back when the keyboard reports a cancel.
    mTextAtFocus = mText;
    GetWorld().TouchKeyboard().Open(mText, lineType == LineType::MultiLineNewline);
}

void InputField::DeactivateInputField() {
    if (!mFocused) return;
    // Cleared before anything else runs, so a handler below that disables or deactivates this
    // field returns at the check above and onEndEdit is not raised twice for one edit.
    mFocused = false;
    if (auto* es = GetWorld().GetInstance<EventSystem>()) es->FieldUnfocused(*this);
    GetWorld().TouchKeyboard().Close();
    std::string copy = mText;
    onEndEdit.Invoke(copy);
}

bool InputField::Accepts(char32_t c) const {
    // Control characters, tab included, are refused for every content type; a line break is the
    // one exception.
    if (c < 0x20 || c == 0x7F)
        return c == '\n' && lineType == LineType::MultiLineNewline && contentType == ContentType::Standard;
    switch (contentType) {
        case ContentType::Standard:
        case ContentType::Password:
            return true;
        case ContentType::Alphanumeric:
            return IsAsciiLetter(c) || IsAsciiDigit(c);
        case ContentType::Pin:
            return IsAsciiDigit(c);
        case ContentType::IntegerNumber:
            // The sign is taken only as the first character: "-5" goes in whole, but the second
            // sign of "-5-" is dropped.
            return IsAsciiDigit(c) || (c == '-' && mText.empty());
        case ContentType::DecimalNumber:
            return IsAsciiDigit(c) || (c == '-' && mText.empty()) ||
                   (c == '.' && mText.find('.') == std::string::npos);
        case ContentType::EmailAddress: {
            static constexpr std::string_view SPECIAL = "!#$%&'*+-/=?^_`{|}~";
            if (IsAsciiLetter(c) || IsAsciiDigit(c)) return true;
            if (c == '@') return mText.find('@') == std::string::npos;
            // A dot may not follow another dot, so typing "a..b" leaves "a.b".
            if (c == '.') return mText.empty() || mText.back() != '.';
            return c < 0x80 && SPECIAL.find(static_cast<char>(c)) != std::string_view::npos;
        }
    }
    return false;
}

void InputField::ProcessText(std::string_view utf8) {
    if (!mFocused) return;
    std::string before = mText;
    size_t count = CharacterCount(mText);
    for (size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        size_t len = DecodeUtf8(utf8, i, c);
        if (len == 0) {  // a broken byte is dropped rather than stored
            ++i;
            continue;
        }
        // Refused characters do not use up the limit; once it is reached, the rest of the input is
        // dropped.
        if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) break;
        // Accepts() looks at the text so far, so the characters go in one by one.
        if (Accepts(c)) {
            mText.append(utf8.substr(i, len));
            ++count;
        }
        i += len;
    }
    if (mText == before) return;
    // The old text goes back first because Assign compares against mText; without that it would
    // see no change and stay silent. Listeners get one event for the whole batch, not one per
    // character.
    std::string added = std::move(mText);
    mText = std::move(before);
    Assign(std::move(added), true);
}

void InputField::ProcessBackspace() {
    if (!mFocused || mText.empty()) return;
    // Steps back over continuation bytes to the lead byte: in "aé" (61 C3 A9) i goes from 2 to 1,
    // leaving "a".
    size_t i = mText.size() - 1;
    while (i > 0 && IsContinuation(mText[i])) --i;
    Assign(mText.substr(0, i), true);
}

void InputField::ProcessReturn() {
    if (!mFocused) return;
    if (lineType == LineType::MultiLineNewline)
        ProcessText("\n");
    else
        DeactivateInputField();
}

void InputField::Awake() {
    Selectable::Awake();
    UpdateDisplay();
}

void InputField::Update() {
    if (!mFocused || !GetWorld().TouchKeyboard().Canceled()) return;
    // Restored before the edit ends, so onEndEdit receives the old text and not the cancelled one.
    Assign(mTextAtFocus, true);
    DeactivateInputField();
}

void InputField::OnInteractableChanged() {
    if (!IsInteractable()) DeactivateInputField();
}

void InputField::ResolveReferences(bool report) {
    Selectable::ResolveReferences(report);
    mTextComponent.Resolve(Object(), "textComponent", "Text", report);
    mPlaceholder.Resolve(Object(), "placeholder", "Graphic", report);
}

}  // namespace engine
