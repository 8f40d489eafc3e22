#pragma once

#include <string>
#include <vector>

#include "engine/core/BuildInfo.h"

namespace engine {

// Screen metrics as the platform reports them; pixels, origin bottom left.
struct ScreenInfo {
    int width = 1080;
    int height = 1920;
    float dpi = 420;
};

struct ApplicationInfo {
    std::string productName = "dotjump";
    std::string version = BUILD_VERSION;
    std::string identifier = BUILD_APP_ID;
};

struct SystemInfo {
    std::string deviceModel = "Desktop";
    std::string deviceType = "Desktop";
    std::string operatingSystem = "Linux";
};

// Opens a web page in the system's browser.
class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    virtual bool OpenUrl(const std::string& url) = 0;
};

// Hands a text to the platform's share mechanism (the clipboard on the desktop).
class ITextShare {
public:
    virtual ~ITextShare() = default;
    virtual bool ShareText(const std::string& subject, const std::string& text) = 0;
    // True where sharing only puts the text on the clipboard, so the game tells the player so.
    virtual bool CopiesToClipboard() const { return false; }
};

// Ends the application (closes the window on the desktop).
class IQuitService {
public:
    virtual ~IQuitService() = default;
    virtual void Quit() = 0;
    virtual bool QuitRequested() const = 0;
};

// Keeps the display from sleeping while the game runs.
class ISleepTimeout {
public:
    virtual ~ISleepTimeout() = default;
    virtual void SetNeverSleep(bool neverSleep) = 0;
    virtual bool NeverSleep() const = 0;
};

// The on-screen keyboard of a platform; on the desktop the real keyboard types and this only
// records whether a text field asked for it.
class ITouchKeyboard {
public:
    virtual ~ITouchKeyboard() = default;
    virtual void Open(const std::string& text, bool multiline) = 0;
    virtual void Close() = 0;
    virtual bool IsVisible() const = 0;

    // The typing itself, for a component that reads the keyboard rather than a text field: the
    // start text plus what was typed, and whether the player finished it (done) or cancelled it.
    virtual std::string Text() const { return {}; }
    virtual bool Done() const { return false; }
    virtual bool Canceled() const { return false; }
    // Called by the world with every frame's input before any component updates.
    virtual void TakeFrameInput(class Input& /*input*/) {}
};

// A keyboard whose keys are the frame's input: while open, typed text and backspaces edit its
// text, Return finishes it (a line break when multi-line) and Escape cancels it; Escape is then
// taken from the frame so it does not also act as the back key.
class TypingKeyboard : public ITouchKeyboard {
public:
    // Longest text kept, in bytes, so a stuck key cannot grow it without end.
    static constexpr size_t MAX_TEXT_BYTES = 4096;
    void Open(const std::string& text, bool multiline) override;
    void Close() override { mVisible = false; }
    bool IsVisible() const override { return mVisible; }
    std::string Text() const override { return mText; }
    bool Done() const override { return mDone; }
    bool Canceled() const override { return mCanceled; }
    void TakeFrameInput(Input& input) override;
    // Text being composed by an input method, not yet part of the text.
    void SetComposition(std::string text) { mComposition = std::move(text); }
    const std::string& Composition() const { return mComposition; }

private:
    std::string mText, mComposition;
    bool mVisible = false, mMultiline = false, mDone = false, mCanceled = false;
};

// Fakes that record what the components asked for.
class FakeUrlOpener : public IUrlOpener {
public:
    bool OpenUrl(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

class FakeTextShare : public ITextShare {
public:
    bool ShareText(const std::string& subject, const std::string& text) override {
        shared.push_back({subject, text});
        return true;
    }
    // Stands in for the desktop's clipboard by default.
    bool CopiesToClipboard() const override { return clipboard; }
    bool clipboard = true;
    struct Shared {
        std::string subject, text;
    };
    std::vector<Shared> shared;
};

class FakeQuitService : public IQuitService {
public:
    void Quit() override { mQuit = true; }
    bool QuitRequested() const override { return mQuit; }

private:
    bool mQuit = false;
};

class FakeSleepTimeout : public ISleepTimeout {
public:
    void SetNeverSleep(bool n) override { mNever = n; }
    bool NeverSleep() const override { return mNever; }

private:
    bool mNever = false;
};

class FakeTouchKeyboard : public TypingKeyboard {
public:
    void Open(const std::string& text, bool multiline) override {
        TypingKeyboard::Open(text, multiline);
        lastText = text;
        lastMultiline = multiline;
        ++openCount;
    }
    std::string lastText;
    bool lastMultiline = false;
    int openCount = 0;
};

}  // namespace engine
