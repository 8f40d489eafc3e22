/*
 * Edits text from each frame's keyboard input. Open starts a session, then each TakeFrameInput
 * applies typed text, backspaces, Escape and Return in that order, until Escape or, in single-line
 * mode, Return ends it.
 */
#include "engine/core/Input.h"
#include "engine/services/Services.h"
#include "engine/core/Utf8.h"

namespace engine {

void TypingKeyboard::Open(const std::string& text, bool multiline) {
    // The cut counts bytes and can split a character, so the repair comes after it.
    mText = RepairUtf8(text.substr(0, MAX_TEXT_BYTES));
    mComposition.clear();
    mMultiline = multiline;
    mVisible = true;
    mDone = false;
    mCanceled = false;
}

void TypingKeyboard::TakeFrameInput(Input& input) {
    if (!mVisible) return;
    std::string typed = RepairUtf8(input.TypedText());
    for (size_t i = 0; i < typed.size();) {
        // Bytes of the form 10xxxxxx continue a character, so the pair C3 A9 gives a len of 2.
        size_t len = 1;
        while (i + len < typed.size() && (static_cast<unsigned char>(typed[i + len]) & 0xC0) == 0x80) ++len;
        unsigned char c = static_cast<unsigned char>(typed[i]);
        // Control characters would end up in a line other players see; a line break only by Return.
        bool control = len == 1 && (c < 0x20 || c == 0x7F);
        // Whole characters only, so the limit never cuts one in half.
        if (mText.size() + len > MAX_TEXT_BYTES) break;
        if (!control) mText.append(typed, i, len);
        i += len;
    }
    // Each backspace removes one whole code point, stepping back over its continuation bytes.
    for (int i = 0; i < input.BackspaceCount() && !mText.empty(); ++i) {
        size_t end = mText.size() - 1;
        while (end > 0 && (static_cast<unsigned char>(mText[end]) & 0xC0) == 0x80) --end;
        mText.erase(end);
    }
    if (input.GetEscapeDown()) {
        input.ConsumeEscape();
        mVisible = false;
        mDone = true;
        mCanceled = true;
        mComposition.clear();
        // A Return pressed in the same frame is ignored, so a cancel stays a cancel.
        return;
    }
    if (input.ReturnDown()) {
        if (mMultiline) {
            if (mText.size() < MAX_TEXT_BYTES) mText.push_back('\n');
        } else {
            mVisible = false;
            mDone = true;
            mComposition.clear();
        }
    }
}

}  // namespace engine
