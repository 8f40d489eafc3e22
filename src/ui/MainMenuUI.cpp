/*
 * Runs the main menu: it wires the buttons, starts the other screens and fits its groups to the
 * orientation and the banner. Awake finds the panel and draws the sound icons, and Start then
 * picks the icon and hides the unused buttons. PlaceGroups is the single entry to the layout,
 * reached from Start, Show and both listeners; it positions the groups and then has LayOutMenu
 * arrange the buttons from those positions. Several screens are opened by operation name, so a
 * screen that is not there ends in a reported error.
 */
#include "ui/MainMenuUI.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/io/Http.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/core/World.h"
#include "game/GameController.h"
#include "services/Error.h"
#include "services/EventHandler.h"
#include "services/GameManager.h"
#include "ui/MenuCommon.h"
#include "ui/NoInternetConnectionUI.h"
#include "ui/SettingsUI.h"
#include "ui/InfoUI.h"
#include "ui/Toast.h"
#include "ui/UIController.h"
#include "ui/UiFind.h"

namespace ui {

namespace {
// The listeners are identified by the addresses of these constants, not by their values, so
// OnEnable and OnDisable must name the same ones.
const int ORIENTATION_LISTENER = 0;
const int BANNER_LISTENER = 0;
constexpr const char* LINK_COPIED = "Link copied to clipboard";

// A speaker, with sound waves (on) or a cross (off), white on clear, drawn at four samples a pixel.
std::shared_ptr<engine::Texture> SpeakerIcon(bool on) {
    constexpr int N = 96;
    auto t = std::make_shared<engine::Texture>(N, N);
    auto inside = [on](float x, float y) {
        // Unit square, y up. The body and the cone of the speaker.
        if (x >= 0.12f && x <= 0.3f && y >= 0.38f && y <= 0.62f) return true;
        // The cone widens to the right: its half height grows from 0.12 at x = 0.28, the same as
        // the body's, to 0.24 at x = 0.52.
        if (x >= 0.28f && x <= 0.52f) {
            float half = 0.12f + (x - 0.28f) / 0.24f * 0.24f;
            if (std::abs(y - 0.5f) <= half) return true;
        }
        float dx = x - 0.5f, dy = y - 0.5f;
        if (on) {
            // The waves are two rings around the centre of the square, cut to a wedge on the
            // right. The point (0.68, 0.5) has r = 0.18 and lies in the inner ring; at r = 0.25 it
            // would fall in the gap between them.
            float r = std::sqrt(dx * dx + dy * dy);
            bool ahead = dx > 0 && std::abs(dy) < dx * 1.2f;
            return ahead && ((r > 0.14f && r < 0.21f) || (r > 0.28f && r < 0.35f));
        }
        // The cross is centred at (0.76, 0.5). Near one diagonal cx and cy are almost equal, near
        // the other almost opposite, and the box cuts both strokes to the same length.
        float cx = x - 0.76f, cy = y - 0.5f;
        bool box = std::abs(cx) < 0.16f && std::abs(cy) < 0.16f;
        return box && (std::abs(cx - cy) < 0.045f || std::abs(cx + cy) < 0.045f);
    };
    for (int py = 0; py < N; ++py)
        for (int px = 0; px < N; ++px) {
            // The samples sit at 0.25 and 0.75 of the pixel in both directions. Their share
            // becomes the alpha, which smooths the edges: two hits of four give 0.5. A pixel
            // without a hit is left as the texture was created.
            int hits = 0;
            for (int s = 0; s < 4; ++s)
                hits += inside((static_cast<float>(px) + 0.25f + 0.5f * static_cast<float>(s & 1)) / N,
                               (static_cast<float>(py) + 0.25f + 0.5f * static_cast<float>(s >> 1)) / N);
            if (hits) t->SetPixel(px, py, {1, 1, 1, static_cast<float>(hits) / 4.0f});
        }
    return t;
}

// Does nothing for a missing object or one without a rectangle, so LayOutMenu can pass the result
// of Find straight in.
void Place(engine::GameObject* o, engine::Vector2 position, engine::Vector2 size) {
    auto* r = o ? o->GetComponent<engine::RectTransform>() : nullptr;
    if (!r) return;
    r->anchoredPosition = position;
    r->sizeDelta = size;
}

void SetFont(engine::GameObject* o, int size) {
    if (auto* t = o ? o->GetComponent<engine::Text>() : nullptr) t->fontSize = size;
}
}  // namespace

MainMenuUI* MainMenuUI::Instance() { return engine::InstanceOf<MainMenuUI>(); }

void MainMenuUI::Awake() {
    GetWorld().SetInstance(this);
    panel = FindPanel(Object(), "MainMenuPanel");
    // The order is fixed: index 0 is sound on and 1 is sound off, as SetSoundIcon and
    // SoundIconIndex expect.
    mSoundSprite = {SpeakerIcon(true), SpeakerIcon(false)};
    if (!panel) return;
    // Bluetooth has no transport on the desktop; the second multiplayer button, the achievements,
    // leaderboard and sign-in buttons and the social-network group have nothing to do in this game.
    menu::OnClick(panel, "Menu/Singleplayer", [this] { Singleplayer(); });
    // The connection screens are named by operation, so the menu needs no header of theirs;
    // NetworkPlay reports a name that cannot be called.
    menu::OnClick(panel, "Menu/Multiplayer/OnlineGameButton", [this] { NetworkPlay("NetPlayUI.ShowOnline"); });
    menu::OnClick(panel, "Menu/Multiplayer/WifiButton", [this] { NetworkPlay("NetPlayUI.ShowWifi"); });
    menu::OnClick(panel, "Menu/Settings", [this] { Settings(); });
    menu::OnClick(panel, "Top/FeedbackButton", [this] { Feedback(); });
    menu::OnClick(panel, "Top/InfoButton", [] {
        if (InfoUI* i = InfoUI::Instance()) i->Show();
    });
    menu::OnClick(panel, "Top/SoundButton", [this] { SwitchSound(); });
    menu::OnClick(panel, "Bottom/Right/AndroidShare", [this] { AndroidShare(); });
    menu::OnClick(panel, "Bottom/Right/Rate", [this] { Rate(); });
    menu::OnClick(panel, "Bottom/Right/MoreGames", [this] { MoreGames(); });
}

void MainMenuUI::OnDestroy() { GetWorld().ClearInstance(this); }

void MainMenuUI::Start() {
    game::GameController* gc = game::GameController::Instance();
    // Without a game controller the icon shows sound on.
    SetSoundIcon(gc && !gc->Sound() ? 1 : 0);
    if (!panel) return;
    for (const char* path : {"Top/AchievementsButton", "Top/LeaderboardButton", "Top/SignInButton", "Bottom/Left"})
        if (engine::GameObject* o = panel->FindPath(path)) o->SetActive(false);
    PlaceGroups();
}

void MainMenuUI::OnEnable() {
    services::EventHandler::onScreenOrientationChanged().Add(this, &ORIENTATION_LISTENER,
                                                             [this](ScreenUtil::Orientation) { PlaceGroups(); });
    services::EventHandler::onAdBannerVisibilityChanged().Add(this, &BANNER_LISTENER, [this](bool) { PlaceGroups(); });
}

void MainMenuUI::OnDisable() {
    services::EventHandler::onScreenOrientationChanged().Remove(this, &ORIENTATION_LISTENER);
    services::EventHandler::onAdBannerVisibilityChanged().Remove(this, &BANNER_LISTENER);
}

// A ShowLater still waiting for its frame is dropped here, so it does not bring the menu up during
// shutdown.
void MainMenuUI::OnApplicationQuit() { StopAllCoroutines(); }

void MainMenuUI::Show() {
    // The layout comes first, so the panel appears already fitted to the current orientation and
    // banner.
    PlaceGroups();
    if (game::GameController* gc = game::GameController::Instance()) gc->gameState = game::GameState::Menu;
    if (UIController* c = UIController::Instance(); c && panel) c->ShowPanel(panel);
}

// The flag is ignored; the overload differs from Show() by waiting a frame and adding a toast.
void MainMenuUI::Show(bool, const std::string& toastText) { StartCoroutine(ShowLater(toastText)); }

// The text is taken by value because the coroutine resumes after the caller has returned, when a
// reference to the caller's string could dangle.
engine::Routine MainMenuUI::ShowLater(std::string toastText) {
    co_await engine::Wait::NextFrame();
    Show();
    if (Toast* t = Toast::Instance()) t->Show(toastText, Toast::DURATION_LONG, false);
}

void MainMenuUI::PlaceGroups() {
    if (!panel) return;
    engine::World::Scope scope(GetWorld());
    float inset = menu::BannerInset();
    ScreenUtil::Orientation o = ScreenUtil::screenOrientation();
    bool portrait = o == ScreenUtil::Orientation::Portrait;
    // The menu rises by half the banner's inset and the share row by all of it. With an inset of
    // 100 in portrait, the menu goes to 150 and the row to 350. LayOutMenu reads the menu's
    // position, so this has to come before it.
    if (auto* r = menu::At<engine::RectTransform>(panel, "Menu"))
        r->anchoredPosition = {0, inset * 0.5f + (portrait ? 100.0f : 50.0f)};
    if (auto* r = menu::At<engine::RectTransform>(panel, "Bottom")) r->anchoredPosition = {0, inset + 250};
    LayOutMenu(o, inset);
}

namespace {
// One arrangement of the menu's buttons, relative to the middle of the block they make.
struct MenuArrangement {
    // It must match the button places below, as the fit test relies on it: in PORTRAIT_ROOMY,
    // Singleplayer reaches 275 + 180 / 2 = 365 and Settings goes down to -285 - 160 / 2 = -365.
    float halfHeight;       // the block's extent above and below its middle
    bool subtitle;          // the subtitle under the title shows
    engine::Vector2 playAt, playSize, settingsAt, settingsSize;
    engine::Vector2 networkAt, networkSize, captionAt, captionSize;
    int captionFont;
    bool captionBeside;     // the caption stands left of the network buttons instead of above
    // The first button's x, then the distance to the next: -275 and 275 put the three at -275, 0
    // and 275. Like the caption's place, these are relative to the network group, not to the
    // block.
    float buttonsY, buttonsX0, buttonsStep;
    engine::Vector2 buttonSize;
};

// Portrait: a column, roomy with or without the subtitle, or compact under a tall banner.
// Landscape: the two main buttons side by side above the network row, or beside its caption.
const MenuArrangement PORTRAIT_ROOMY{365, true, {0, 275}, {820, 180}, {0, -285}, {820, 160}, {0, 5}, {820, 300},
                                     {0, 105}, {820, 70}, 38, false, -40, -275, 275, {255, 140}};
// The same as PORTRAIT_ROOMY but for the subtitle. It gains its room from the ceiling, which is 70
// higher when no subtitle has to be cleared.
const MenuArrangement PORTRAIT_ROOMY_NO_SUBTITLE{365, false, {0, 275}, {820, 180}, {0, -285}, {820, 160},
                                                 {0, 5}, {820, 300}, {0, 105}, {820, 70}, 38, false, -40, -275, 275,
                                                 {255, 140}};
const MenuArrangement PORTRAIT_COMPACT{280, false, {0, 205}, {820, 150}, {0, -210}, {820, 140}, {0, 0}, {820, 300},
                                       {0, 85}, {820, 60}, 34, false, -10, -275, 275, {255, 120}};
const MenuArrangement LANDSCAPE_ROOMY{161, false, {-390, 91}, {740, 140}, {390, 91}, {740, 140}, {0, -76}, {1540, 180},
                                      {0, 62}, {1200, 50}, 34, false, -30, -340, 340, {310, 110}};
// The caption spans x from -775 to -215 and the first button starts at -200, so they share the row
// without touching. Widening either one needs the other moved.
const MenuArrangement LANDSCAPE_COMPACT{118, false, {-390, 58}, {740, 120}, {390, 58}, {740, 120}, {0, -62},
                                        {1540, 96}, {-495, 0}, {560, 96}, 28, true, 0, -60, 300, {280, 96}};
}  // namespace

// The menu's own arrangement within "Menu": the first one that fits between the title and the
// share row (which the banner pushes up), placed as near the group's own middle as it can be.
void MainMenuUI::LayOutMenu(ScreenUtil::Orientation orientation, float inset) {
    bool portrait = orientation == ScreenUtil::Orientation::Portrait;
    engine::GameObject* m = panel->Find("Menu");
    auto* rect = m ? m->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return;
    UIController* controller = UIController::Instance();
    // The scale turns pixels into canvas units: 2400 pixels at 1.25 make 1920. Without a usable
    // scale the height falls back to a fixed one for the orientation, which also avoids dividing
    // by zero.
    float scale = controller ? controller->canvasScaler() : 0;
    float height = scale > 0 ? static_cast<float>(ScreenUtil::height()) / scale : (portrait ? 1920.0f : 1080.0f);
    // Heights from here on are measured from the bottom of the screen, in canvas units.
    float middle = height * 0.5f + rect->anchoredPosition.y;
    // The inset + 250 repeats the share row's position from PlaceGroups, so the two must change
    // together.
    float floor = inset + 250 + 120 + 20;  // 20 above the share row
    // The highest point the block may reach below the title. At a height of 1920 in portrait it is
    // 1480 with the subtitle and 1550 without; at 1080 in landscape it is 890.
    auto ceiling = [&](const MenuArrangement& a) {
        return height - (portrait ? (a.subtitle ? 420.0f : 350.0f) : 175.0f) - (portrait ? 20.0f : 15.0f);
    };
    // The compact arrangement stays chosen even when nothing fits, so the menu is laid out on very
    // short screens too.
    const MenuArrangement* choice = portrait ? &PORTRAIT_COMPACT : &LANDSCAPE_COMPACT;
    const MenuArrangement* order[] = {&PORTRAIT_ROOMY, &PORTRAIT_ROOMY_NO_SUBTITLE, &PORTRAIT_COMPACT};
    const MenuArrangement* landscapeOrder[] = {&LANDSCAPE_ROOMY, &LANDSCAPE_COMPACT};
    // The roomiest comes first, and the first that fits wins. In portrait at 1920 with an inset of
    // 400 the floor is 790: with the subtitle 690 is left, too little for 730, but without it
    // there is 760, so the second is taken.
    for (const MenuArrangement* a : portrait ? std::vector<const MenuArrangement*>(std::begin(order), std::end(order))
                                             : std::vector<const MenuArrangement*>(std::begin(landscapeOrder),
                                                                                   std::end(landscapeOrder)))
        if (ceiling(*a) - floor >= 2 * a->halfHeight) {
            choice = a;
            break;
        }
    const MenuArrangement& a = *choice;
    // Where the block's middle goes: the group's middle (a little lower in portrait), kept in room.
    float wanted = middle + (portrait ? -20.0f : 0.0f);
    // The outer max lets the floor win: a block too tall for its room runs up towards the title
    // instead of down over the share row. In portrait at 1920 without a banner, the middle is
    // 1060, the wanted place 1040 and the allowed range 755 to 1115, so d is -20.
    float centre = std::max(floor + a.halfHeight, std::min(wanted, ceiling(a) - a.halfHeight));
    float d = centre - middle;
    rect->sizeDelta = portrait ? engine::Vector2{820, 800} : engine::Vector2{1540, 400};
    // Moves the main blocks by d within the group. The caption and the network buttons are placed
    // without it, since they move along with their parent.
    auto at = [d](engine::Vector2 p) { return engine::Vector2{p.x, p.y + d}; };
    Place(m->Find("Singleplayer"), at(a.playAt), a.playSize);
    Place(m->Find("Settings"), at(a.settingsAt), a.settingsSize);
    engine::GameObject* mp = m->Find("Multiplayer");
    Place(mp, at(a.networkAt), a.networkSize);
    if (mp) {
        engine::GameObject* caption = mp->Find("Caption");
        Place(caption, a.captionAt, a.captionSize);
        SetFont(caption, a.captionFont);
        if (auto* t = caption ? caption->GetComponent<engine::Text>() : nullptr)
            t->alignment = a.captionBeside ? engine::TextAnchor::MiddleRight : engine::TextAnchor::MiddleCenter;
        const char* buttons[] = {"OnlineGameButton", "BluetoothButton", "WifiButton"};
        for (int i = 0; i < 3; ++i)
            Place(mp->Find(buttons[i]), {a.buttonsX0 + a.buttonsStep * static_cast<float>(i), a.buttonsY}, a.buttonSize);
    }
    Place(panel->Find("Title"), portrait ? engine::Vector2{0, -150} : engine::Vector2{0, -25},
          portrait ? engine::Vector2{0, 200} : engine::Vector2{-700, 150});
    SetFont(panel->Find("Title"), portrait ? 140 : 104);
    // The subtitle shows only if the chosen arrangement left room for it under the title.
    if (engine::GameObject* sub = panel->Find("Subtitle")) sub->SetActive(portrait && a.subtitle);
}

// The game type has to be set before the call, because GameVariantUI::Show reads it to decide
// between a main panel and an overlay.
void MainMenuUI::Singleplayer() {
    if (game::GameController* gc = game::GameController::Instance()) {
        gc->gameState = game::GameState::Menu;
        gc->gameType = game::GameType::Singleplayer;
    }
    if (!menu::Call(Object(), "GameVariantUI.Show"))
        services::Error("MainMenuUI", "Singleplayer", "variant-screen-missing");
}

void MainMenuUI::NetworkPlay(const char* operation) {
    if (!menu::Call(Object(), operation)) services::Error("MainMenuUI", "NetworkPlay", "connection-screens-missing");
}

void MainMenuUI::SwitchSound() {
    game::GameController* gc = game::GameController::Instance();
    if (!gc) return;
    gc->SetSound(!gc->Sound());
    SetSoundIcon(gc->Sound() ? 0 : 1);
}

// The index is not checked, so callers must pass 0 or 1.
void MainMenuUI::SetSoundIcon(int index) {
    auto* icon = panel ? panel->FindPath("Top/SoundButton") : nullptr;
    engine::GameObject* child = icon ? icon->Child(0) : nullptr;
    if (auto* image = child ? child->GetComponent<engine::Image>() : nullptr)
        image->texture = mSoundSprite[static_cast<size_t>(index)];
}

// Tells the icons apart by texture object, not by pixels. The result is -1 if the image is missing
// or shows any other texture.
int MainMenuUI::SoundIconIndex() const {
    auto* icon = panel ? panel->FindPath("Top/SoundButton") : nullptr;
    engine::GameObject* child = icon ? icon->Child(0) : nullptr;
    auto* image = child ? child->GetComponent<engine::Image>() : nullptr;
    if (!image || !image->texture) return -1;
    return image->texture == mSoundSprite[0] ? 0 : image->texture == mSoundSprite[1] ? 1 : -1;
}

// Shares the product name with the store address. An unset address and a failed share are reported
// under different codes, and both end before the toast.
void MainMenuUI::AndroidShare() {
    engine::World& w = GetWorld();
    std::string address = w.Setting("store_url");
    if (address.empty()) {
        services::Error("MainMenuUI", "AndroidShare", "store-url-not-set");
        return;
    }
    if (!w.TextShare().ShareText(w.Application().productName, address)) {
        services::Error("MainMenuUI", "AndroidShare", "share-failed");
        return;
    }
    // A phone shows its share sheet; the desktop only puts the link on the clipboard, so it says so.
    if (w.TextShare().CopiesToClipboard())
        if (Toast* t = Toast::Instance()) t->Show(LINK_COPIED, Toast::DURATION_SHORT, false);
}

// The checks run left to right, so the opener gets just a non-empty web address. `operation` only
// labels the error, whose code tells an unset address from one that was refused or failed to open.
bool MainMenuUI::OpenPage(const char* settingKey, const char* operation) {
    engine::World& w = GetWorld();
    std::string address = w.Setting(settingKey);
    // Only web pages are opened: a settings file must not make the menu start other programs.
    if (address.empty() || !engine::IsHttpUrl(address) || !w.UrlOpener().OpenUrl(address)) {
        services::Error("MainMenuUI", operation, address.empty() ? "url-not-set" : "url-not-opened");
        return false;
    }
    return true;
}

void MainMenuUI::Rate() { OpenPage("store_url", "Rate"); }
void MainMenuUI::MoreGames() { OpenPage("developer_url", "MoreGames"); }

void MainMenuUI::Settings() {
    if (SettingsUI* s = SettingsUI::Instance()) s->Show();
}

void MainMenuUI::Feedback() {
    services::GameManager* gm = services::GameManager::Instance();
    // Only a manager that reports no connection stops the form; without a manager the form is
    // tried anyway.
    if (gm && !gm->isInternetConnection()) {
        if (NoInternetConnectionUI* n = NoInternetConnectionUI::Instance()) n->Show();
        return;
    }
    if (!menu::Call(Object(), "FeedbackUI.Show")) services::Error("MainMenuUI", "Feedback", "feedback-form-missing");
}

}  // namespace ui
