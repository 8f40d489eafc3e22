#include "platform/sdl/Desktop.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/Utf8.h"
#include "engine/render/DrawList.h"
#include "engine/io/Http.h"
#include "engine/io/AssetDir.h"
#include "platform/sdl/Icon.h"
#include "platform/sdl/SdlAudioBackend.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlServices.h"

namespace platform::sdl {

namespace {

// The arrow keys, and the keypad's eight directions (its corners press two arrows at once, a
// diagonal on the board). Count fills an unused place.
bool ArrowsOf(SDL_Scancode code, std::array<engine::NavKey, 2>& out) {
    using engine::NavKey;
    constexpr NavKey NONE = NavKey::Count;
    switch (code) {
        case SDL_SCANCODE_UP: case SDL_SCANCODE_KP_8: out = {NavKey::Up, NONE}; return true;
        case SDL_SCANCODE_DOWN: case SDL_SCANCODE_KP_2: out = {NavKey::Down, NONE}; return true;
        case SDL_SCANCODE_LEFT: case SDL_SCANCODE_KP_4: out = {NavKey::Left, NONE}; return true;
        case SDL_SCANCODE_RIGHT: case SDL_SCANCODE_KP_6: out = {NavKey::Right, NONE}; return true;
        case SDL_SCANCODE_KP_7: out = {NavKey::Up, NavKey::Left}; return true;
        case SDL_SCANCODE_KP_9: out = {NavKey::Up, NavKey::Right}; return true;
        case SDL_SCANCODE_KP_1: out = {NavKey::Down, NavKey::Left}; return true;
        case SDL_SCANCODE_KP_3: out = {NavKey::Down, NavKey::Right}; return true;
        default: return false;
    }
}

constexpr float DEFAULT_DPI = 160;  // a desktop display that does not say, at a pixel scale of 1
constexpr int ICON_SIZE = 128;
constexpr int MAX_FINGERS = 10;
constexpr int FORCED_REDRAW_FRAMES = 60;  // an unchanged frame is drawn again after this many

// Everything the loop owns, torn down in reverse order of making.
class Desktop {
public:
    explicit Desktop(const DesktopOptions& options) : mOptions(options) {}
    ~Desktop();

    bool Open(std::string& error);
    int Run(const WorldFactory& createWorld, const ScriptDriver& script);
    // One frame of the script: the window's events in, the frame out. Called at the end of each
    // frame the script steps.
    void PresentScriptFrame();

private:
    bool Fixed() const { return mOptions.fixedScreenWidth > 0 && mOptions.fixedScreenHeight > 0; }
    engine::ScreenInfo CurrentScreen() const;
    // The window's size into the world's screen (unless fixed), and the world's screen into the drawing.
    void ApplyScreen();
    void FollowScreen();
    void PumpEvents();
    void Handle(const SDL_Event& e);
    void FlushFingers();
    int FingerIndex(SDL_FingerID id, bool allocate);
    engine::Vector2 ToEngine(float x, float y) const;
    void DrawFrame();

    DesktopOptions mOptions;
    SDL_Window* mWindow = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    bool mVideo = false, mTtf = false;
    std::unique_ptr<SdlRenderer> mSdl;
    engine::DrawList mList;
    engine::DrawList mShown;  // the frame on the screen
    bool mRedraw = true;
    int mFramesSinceDrawn = 0;
    std::shared_ptr<SdlAudioBackend> mAudio;
    std::shared_ptr<SdlQuitService> mQuit;
    std::unique_ptr<engine::World> mWorld;
    bool mClosed = false;
    bool mMinimized = false;
    bool mFeedInput = true;
    float mRefreshSeconds = 1.0f / 60.0f;

    // Finger events of the frame; motion of one finger is folded into one position, because the
    // engine takes one change per finger per frame and queued moves would otherwise lag behind.
    struct FingerEvent {
        int finger;
        engine::Vector2 position;
        bool end;
        bool cancel;
    };
    std::vector<FingerEvent> mFingerEvents;
    SDL_FingerID mFingerIds[MAX_FINGERS] = {};
    bool mFingerUsed[MAX_FINGERS] = {};
};

// Shows each frame a script steps: a component added last, so its LateUpdate closes the frame.
class ScriptFramePresenter : public engine::Component {
public:
    explicit ScriptFramePresenter(Desktop& desktop) : mDesktop(desktop) {}
    void LateUpdate() override { mDesktop.PresentScriptFrame(); }

private:
    Desktop& mDesktop;
};

Desktop::~Desktop() {
    mWorld.reset();  // its components may still talk to the services below
    mAudio.reset();
    mSdl.reset();
    if (mTtf) TTF_Quit();
    if (mRenderer) SDL_DestroyRenderer(mRenderer);
    if (mWindow) SDL_DestroyWindow(mWindow);
    if (mVideo) SDL_Quit();
}

bool Desktop::Open(std::string& error) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Touches make mouse events of their own (marked SDL_TOUCH_MOUSEID), which are ignored; the
    // mouse is not to make touches.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    mVideo = true;
    // With no display SDL falls back to an invisible video driver, and the game would run unseen
    // until killed; unless that driver was asked for, say so and stop.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(asked && SDL_strcmp(asked, driver) == 0)) {
        error = "no display to open a window on (set DISPLAY, run under xvfb-run, or use --headless --script FILE)";
        return false;
    }

    int w = mOptions.windowWidth, h = mOptions.windowHeight;
    if (mOptions.fixedScreenWidth > 0 && mOptions.fixedScreenHeight > 0) {
        // The script's screen, scaled so that its longer side matches the default window's.
        float k = std::min(
            1.0f, static_cast<float>(std::max(w, h)) /
                      static_cast<float>(std::max(mOptions.fixedScreenWidth, mOptions.fixedScreenHeight)));
        w = std::max(1, static_cast<int>(std::lround(static_cast<float>(mOptions.fixedScreenWidth) * k)));
        h = std::max(1, static_cast<int>(std::lround(static_cast<float>(mOptions.fixedScreenHeight) * k)));
    }
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        float k = std::min({1.0f, 0.92f * static_cast<float>(usable.w) / static_cast<float>(w),
                            0.92f * static_cast<float>(usable.h) / static_cast<float>(h)});
        w = std::max(1, static_cast<int>(static_cast<float>(w) * k));
        h = std::max(1, static_cast<int>(static_cast<float>(h) * k));
    }
    mWindow = SDL_CreateWindow("dotjump", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!mWindow) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(mWindow, 160, 160);
    if (SDL_Surface* icon = RenderIcon(ICON_SIZE)) {
        SDL_SetWindowIcon(mWindow, icon);
        SDL_FreeSurface(icon);
    }
    Uint32 flags = SDL_RENDERER_ACCELERATED | (mOptions.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    mRenderer = SDL_CreateRenderer(mWindow, -1, flags);
    if (!mRenderer) mRenderer = SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_SOFTWARE);
    if (!mRenderer) {
        error = std::string("cannot make a renderer: ") + SDL_GetError();
        return false;
    }
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(mWindow), &mode) == 0 && mode.refresh_rate > 0)
        mRefreshSeconds = 1.0f / static_cast<float>(mode.refresh_rate);
    // SDL starts with text input on; keys typed outside a text field must stay keys.
    SDL_StopTextInput();

    if (TTF_Init() != 0) {
        error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
        return false;
    }
    mTtf = true;
    mSdl = std::make_unique<SdlRenderer>(mRenderer,
                                         mOptions.assetDir.empty() ? engine::AssetDir() : mOptions.assetDir);
    if (!mSdl->HasFonts())
        std::fprintf(stderr, "dotjump: %s; texts are not shown\n", mSdl->FontError().c_str());
    mList.SetTextMeasure(mSdl.get());
    mAudio = std::make_shared<SdlAudioBackend>();
    return true;
}

engine::ScreenInfo Desktop::CurrentScreen() const {
    engine::ScreenInfo s;
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GetRendererOutputSize(mRenderer, &pw, &ph);
    SDL_GetWindowSize(mWindow, &ww, &wh);
    float pixelScale = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
    if (Fixed()) {
        s.width = mOptions.fixedScreenWidth;
        s.height = mOptions.fixedScreenHeight;
    } else {
        s.width = pw;
        s.height = ph;
    }
    float ddpi = 0;
    if (mOptions.dpi > 0)
        s.dpi = mOptions.dpi;
    else if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(mWindow), &ddpi, nullptr, nullptr) == 0 && ddpi > 1)
        s.dpi = ddpi;
    else
        s.dpi = DEFAULT_DPI * pixelScale;
    return s;
}

void Desktop::ApplyScreen() {
    // A script keeps the screen it set (it may resize it itself); the window only scales it.
    if (mWorld && !Fixed()) {
        engine::ScreenInfo s = CurrentScreen();
        // A minimised window may report no pixels; the world keeps its last real size meanwhile.
        const engine::ScreenInfo& old = mWorld->Screen();
        if (s.width >= 1 && s.height >= 1 &&
            (old.width != s.width || old.height != s.height || old.dpi != s.dpi))
            mWorld->SetScreen(s);
    }
    FollowScreen();
}

void Desktop::FollowScreen() {
    if (!mWorld) return;
    // Drawing and events use the world's pixels; SDL scales them to the window (1:1 unless fixed).
    const engine::ScreenInfo& s = mWorld->Screen();
    int w = 0, h = 0;
    SDL_RenderGetLogicalSize(mRenderer, &w, &h);
    if ((w != s.width || h != s.height) && s.width >= 1 && s.height >= 1) {
        SDL_RenderSetLogicalSize(mRenderer, s.width, s.height);
        mRedraw = true;
    }
}

engine::Vector2 Desktop::ToEngine(float x, float y) const {
    // SDL gives window positions from the top in logical pixels; the engine counts from the bottom.
    float h = mWorld ? static_cast<float>(mWorld->Screen().height) : 0.0f;
    return {x + 0.5f, h - y - 0.5f};
}

int Desktop::FingerIndex(SDL_FingerID id, bool allocate) {
    for (int i = 0; i < MAX_FINGERS; ++i)
        if (mFingerUsed[i] && mFingerIds[i] == id) return i;
    if (!allocate) return -1;
    for (int i = 0; i < MAX_FINGERS; ++i)
        if (!mFingerUsed[i]) {
            mFingerUsed[i] = true;
            mFingerIds[i] = id;
            return i;
        }
    return -1;
}

void Desktop::Handle(const SDL_Event& e) {
    engine::Input& in = mWorld->GetInput();
    // A script drives its world alone; the window's own input would make its runs differ.
    if (!mFeedInput && e.type != SDL_QUIT && e.type != SDL_WINDOWEVENT &&
        e.type != SDL_APP_DIDENTERBACKGROUND && e.type != SDL_APP_WILLENTERFOREGROUND)
        return;
    switch (e.type) {
        case SDL_QUIT:
            mClosed = true;
            // The player sees the window go at once; saving and tearing down happen behind it.
            if (mWindow) SDL_HideWindow(mWindow);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    ApplyScreen();
                    mRedraw = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // The key-up of an arrow held now goes to another window.
                    for (engine::NavKey k : {engine::NavKey::Up, engine::NavKey::Down, engine::NavKey::Left, engine::NavKey::Right})
                        in.SetNavKeyHeld(k, false);
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    mRedraw = true;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (!mMinimized) {
                        mMinimized = true;
                        mWorld->Pause(true);
                    }
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    if (mMinimized) {
                        mMinimized = false;
                        mWorld->Pause(false);
                    }
                    ApplyScreen();
                    mRedraw = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYUP: {
            std::array<engine::NavKey, 2> arrows{};
            if (ArrowsOf(e.key.keysym.scancode, arrows))
                for (engine::NavKey k : arrows)
                    if (k != engine::NavKey::Count) in.SetNavKeyHeld(k, false);
            break;
        }
        case SDL_KEYDOWN: {
            SDL_Scancode code = e.key.keysym.scancode;
            std::array<engine::NavKey, 2> arrows{};
            if ((code == SDL_SCANCODE_ESCAPE || code == SDL_SCANCODE_AC_BACK) && !e.key.repeat)
                in.QueueEscape();
            else if (code == SDL_SCANCODE_BACKSPACE)
                in.QueueBackspace();
            else if ((code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) && !e.key.repeat)
                in.QueueReturn();
            else if (code == SDL_SCANCODE_TAB)
                in.QueueNavKey((e.key.keysym.mod & KMOD_SHIFT) ? engine::NavKey::BackTab : engine::NavKey::Tab);
            else if (ArrowsOf(code, arrows)) {
                for (engine::NavKey k : arrows) {
                    if (k == engine::NavKey::Count) continue;
                    in.QueueNavKey(k);
                    in.SetNavKeyHeld(k, true);
                }
            } else if (code == SDL_SCANCODE_SPACE && !e.key.repeat)
                in.QueueNavKey(engine::NavKey::Space);
            else if (code == SDL_SCANCODE_Z && (e.key.keysym.mod & KMOD_CTRL) && !e.key.repeat)
                in.QueueUndo();
            break;
        }
        case SDL_TEXTINPUT:
            in.QueueText(e.text.text);
            if (auto* k = dynamic_cast<engine::TypingKeyboard*>(&mWorld->TouchKeyboard())) k->SetComposition({});
            break;
        case SDL_TEXTEDITING:
            // An input method's text in the making: shown after the typed text until it commits.
            if (auto* k = dynamic_cast<engine::TypingKeyboard*>(&mWorld->TouchKeyboard()))
                k->SetComposition(engine::RepairUtf8(e.edit.text));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                in.QueueMouseMove(ToEngine(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                         : e.button.button == SDL_BUTTON_RIGHT  ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                : -1;
            if (button >= 0)
                in.QueueMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN,
                                    ToEngine(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            float notches = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            if (notches != 0) in.QueueWheel(notches);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            bool end = e.type == SDL_FINGERUP;
            int finger = FingerIndex(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (finger < 0) break;
            // SDL has turned the position into a fraction of the drawn area.
            const engine::ScreenInfo& s = mWorld->Screen();
            engine::Vector2 p = ToEngine(e.tfinger.x * static_cast<float>(s.width),
                                         e.tfinger.y * static_cast<float>(s.height));
            if (e.type == SDL_FINGERMOTION && !mFingerEvents.empty()) {
                FingerEvent& last = mFingerEvents.back();
                if (last.finger == finger && !last.end) {
                    last.position = p;
                    break;
                }
            }
            mFingerEvents.push_back({finger, p, end, false});
            if (end) mFingerUsed[finger] = false;
            break;
        }
        case SDL_APP_DIDENTERBACKGROUND:
            if (!mMinimized) {
                mMinimized = true;
                mWorld->Pause(true);
            }
            break;
        case SDL_APP_WILLENTERFOREGROUND:
            if (mMinimized) {
                mMinimized = false;
                mWorld->Pause(false);
            }
            break;
        default:
            break;
    }
}

void Desktop::FlushFingers() {
    engine::Input& in = mWorld->GetInput();
    for (const FingerEvent& f : mFingerEvents) {
        if (f.end)
            in.QueueTouchEnd(f.finger, f.position, f.cancel);
        else
            in.QueueTouch(f.finger, f.position);
    }
    mFingerEvents.clear();
}

void Desktop::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
    FlushFingers();
}

void Desktop::DrawFrame() {
    FollowScreen();
    engine::BuildDrawList(*mWorld, mList);
    // An unchanged frame is not drawn again, which keeps an idle window idle; it is still
    // redrawn now and then, and whenever the window system may have lost it.
    ++mFramesSinceDrawn;
    if (!mRedraw && mFramesSinceDrawn < FORCED_REDRAW_FRAMES && mList.SameFrame(mShown)) return;
    mSdl->Render(mList);
    SDL_RenderPresent(mRenderer);
    mShown.CopyFrame(mList);
    mRedraw = false;
    mFramesSinceDrawn = 0;
}

void Desktop::PresentScriptFrame() {
    PumpEvents();
    if (mClosed) mQuit->Quit();  // the script stops at its next command
    if (!mMinimized) DrawFrame();
}

int Desktop::Run(const WorldFactory& createWorld, const ScriptDriver& script) {
    engine::WorldServices services;
    services.http = std::make_shared<engine::CurlHttpClient>();
    services.audio = mAudio;
    services.urlOpener = std::make_shared<SdlUrlOpener>();
    services.textShare = std::make_shared<SdlTextShare>();
    mQuit = std::make_shared<SdlQuitService>();
    services.quit = mQuit;
    services.sleepTimeout = std::make_shared<SdlSleepTimeout>();
    services.touchKeyboard = std::make_shared<SdlTouchKeyboard>();
    std::string error;
    mWorld = createWorld(std::move(services), CurrentScreen(), error);
    if (!mWorld) {
        std::fprintf(stderr, "dotjump: cannot load the scene: %s\n", error.c_str());
        return 1;
    }
    ApplyScreen();

    if (script) {
        mFeedInput = false;
        mWorld->CreateObject("DesktopFramePresenter").AddComponent<ScriptFramePresenter>(*this);
        bool ok = script(*mWorld, error);
        mWorld->Quit();
        if (!ok) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        return 0;
    }

    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    while (!mClosed && !mQuit->QuitRequested()) {
        if (mMinimized) {
            // Nothing to show: sleep until the window comes back.
            SDL_Event e;
            if (SDL_WaitEventTimeout(&e, 200)) Handle(e);
            last = SDL_GetPerformanceCounter();
            continue;
        }
        PumpEvents();
        if (mClosed) break;
        Uint64 now = SDL_GetPerformanceCounter();
        float real = static_cast<float>(static_cast<double>(now - last) / frequency);
        last = now;
        mWorld->Step(std::min(real, mOptions.maxFrameSeconds), real);
        if (mQuit->QuitRequested()) break;
        DrawFrame();
        // Without a real vertical sync (a virtual display, a driver that ignores it) the loop
        // would spin; it waits out the rest of the display's refresh instead.
        float spent = static_cast<float>(static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency);
        if (spent < mRefreshSeconds * 0.9f)
            SDL_Delay(static_cast<Uint32>((mRefreshSeconds - spent) * 1000.0f));
    }
    // As on a phone: the application hears it is quitting and the user's choices are kept.
    mWorld->Quit();
    return 0;
}

}  // namespace

int RunDesktop(const DesktopOptions& options, const WorldFactory& createWorld, const ScriptDriver& script) {
    Desktop desktop(options);
    std::string error;
    if (!desktop.Open(error)) {
        std::fprintf(stderr, "dotjump: %s\n", error.c_str());
        return 1;
    }
    return desktop.Run(createWorld, script);
}

}  // namespace platform::sdl
