/*
 * Carries out the engine's browser, clipboard, screen saver and typing requests through SDL. The
 * screen saver and text input calls are skipped unless SDL's video subsystem is up, while the
 * remembered state changes either way.
 */
#include "platform/sdl/SdlServices.h"

#include <SDL.h>

#include "engine/io/Http.h"

namespace platform::sdl {

bool SdlUrlOpener::OpenUrl(const std::string& url) {
    if (!engine::IsHttpUrl(url)) return false;
    return SDL_OpenURL(url.c_str()) == 0;
}

bool SdlTextShare::ShareText(const std::string& /*subject*/, const std::string& text) {
    return SDL_SetClipboardText(text.c_str()) == 0;
}

void SdlSleepTimeout::SetNeverSleep(bool neverSleep) {
    // Stored before the video check, so NeverSleep() reports the last request even without video.
    mNever = neverSleep;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
    if (neverSleep)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

void SdlTouchKeyboard::Open(const std::string& text, bool multiline) {
    engine::TypingKeyboard::Open(text, multiline);
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
}

void SdlTouchKeyboard::Close() {
    engine::TypingKeyboard::Close();
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
}

void SdlTouchKeyboard::TakeFrameInput(engine::Input& input) {
    // Read before the base call, which can hide the keyboard, so the change is noticed in that
    // same frame.
    bool wasVisible = IsVisible();
    engine::TypingKeyboard::TakeFrameInput(input);
    // Return or Escape closed the keyboard: stop SDL's text input as an explicit close would.
    if (wasVisible && !IsVisible() && SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
}

}  // namespace platform::sdl
