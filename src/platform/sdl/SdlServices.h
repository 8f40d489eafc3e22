#pragma once

#include <string>

#include "engine/services/Services.h"

namespace platform::sdl {

// Opens http and https pages in the system's browser; anything else is refused.
class SdlUrlOpener : public engine::IUrlOpener {
public:
    bool OpenUrl(const std::string& url) override;
};

// The desktop has no share sheet: the text goes to the clipboard.
class SdlTextShare : public engine::ITextShare {
public:
    bool ShareText(const std::string& subject, const std::string& text) override;
    bool CopiesToClipboard() const override { return true; }
};

// The window loop closes the window once a quit is requested.
class SdlQuitService : public engine::IQuitService {
public:
    void Quit() override { mQuit = true; }
    bool QuitRequested() const override { return mQuit; }

private:
    bool mQuit = false;
};

// Never sleeping means holding off the screen saver while the game runs.
class SdlSleepTimeout : public engine::ISleepTimeout {
public:
    void SetNeverSleep(bool neverSleep) override;
    bool NeverSleep() const override { return mNever; }

private:
    bool mNever = false;
};

// The real keyboard types on the desktop: opening starts SDL's text input (and with it any input
// method), closing stops it, so that keys typed outside a text field stay keys.
class SdlTouchKeyboard : public engine::TypingKeyboard {
public:
    void Open(const std::string& text, bool multiline) override;
    void Close() override;
    void TakeFrameInput(engine::Input& input) override;
};

}  // namespace platform::sdl
