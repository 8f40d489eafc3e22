/*
 * Runs the frame around the screens: the canvas scale, the one active main panel and the back
 * action. Awake picks the reference resolution and Start brings up the main menu; each Update
 * renews the scale and turns the escape key into a back press. Back looks for the topmost open
 * panel and calls the matching screen's operation by name through the operation registry, so this
 * class needs no screen's header. Banner changes arrive as an event and move the panels that sit
 * at the bottom edge.
 */
#include "ui/UIController.h"

#include "ads/Ads.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/io/SceneLoader.h"
#include "engine/core/World.h"
#include "game/GameController.h"
#include "services/EventHandler.h"
#include "services/Prefs.h"
#include "ui/ScreenUtil.h"

namespace ui {

namespace {
const int BANNER_LISTENER = 0;  // identifies the banner listener of this class
}

UIController* UIController::Instance() { return engine::InstanceOf<UIController>(); }

void UIController::Awake() {
    GetWorld().SetInstance(this);
    engine::GameObject* first = Object().Child(0);
    // Canvas and scaler both sit on the first child. Without a scaler the scale methods fall back
    // to defaults.
    canvas = first ? first->GetComponent<engine::Canvas>() : nullptr;
    mScaler = first ? first->GetComponent<engine::CanvasScaler>() : nullptr;
    InitCanvas();
    ApplyCanvasScale();
}

void UIController::OnDestroy() { GetWorld().ClearInstance(this); }

void UIController::OnEnable() {
    services::EventHandler::onAdBannerVisibilityChanged().Add(this, &BANNER_LISTENER,
                                                              [this](bool v) { OnAdBannerVisibilityChanged(v); });
}

void UIController::OnDisable() { services::EventHandler::onAdBannerVisibilityChanged().Remove(this, &BANNER_LISTENER); }

void UIController::InitCanvas() {
    if (!mScaler) return;
    float diagonal = ScreenUtil::displaySize();
    int w = ScreenUtil::width(), h = ScreenUtil::height();
    // Both sides and the diagonal must agree, or the scaler keeps the resolution it came with.
    // 1600x2560 with a diagonal of 9.4 takes the first pair; 1080x1920 with a diagonal of 5
    // matches neither line.
    if (diagonal > 7.0f && w > 1000 && h > 1000) mScaler->referenceResolution = {1556, 2048};
    else if (diagonal < 7.0f && w < 1000 && h < 1000) mScaler->referenceResolution = {1012, 1792};
}

engine::Vector2 UIController::canvasReferenceResolution() const {
    return mScaler ? mScaler->referenceResolution : engine::Vector2{1080, 1920};
}

float UIController::canvasScaler() const {
    // Its own world's screen, so that the answer holds when asked from outside a frame.
    engine::World::Scope scope(GetWorld());
    engine::Vector2 ref = canvasReferenceResolution();
    float w = static_cast<float>(ScreenUtil::width()), h = static_cast<float>(ScreenUtil::height());
    // Keeps the divisions below from a zero or negative reference.
    if (ref.x <= 0 || ref.y <= 0) return 1;
    // The mean of the width and height ratios. With a 1080x1920 reference, a 1080x2400 portrait
    // screen gives (1 + 1.25) / 2 = 1.125. The reference is stored upright, so landscape divides
    // by its sides swapped: 1920x1080 gives 1.
    if (ScreenUtil::screenOrientation() == ScreenUtil::Orientation::Portrait) return (w / ref.x + h / ref.y) * 0.5f;
    return (w / ref.y + h / ref.x) * 0.5f;
}

// The canvas is drawn at exactly the scale the screens lay themselves out with.
void UIController::ApplyCanvasScale() {
    if (!mScaler) return;
    // In this mode the factor set below is the scale; the reference resolution serves as input to
    // canvasScaler().
    mScaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ConstantPixelSize;
    float s = canvasScaler();
    mScaler->scaleFactor = s > 0 ? s : 1;
}

void UIController::Start() {
    if (queries.setGameState) queries.setGameState(game::GameState::Menu);
    else if (game::GameController* gc = game::GameController::Instance()) gc->gameState = game::GameState::Menu;
    if (queries.setMultiplayerStandBy) queries.setMultiplayerStandBy();
    engine::GameObject* first = Object().Child(0);
    // Recorded before any Show runs, so that the first panel switch has a panel to hide.
    mActivePanel = first ? first->Find("MainMenuPanel") : nullptr;
    // If the main menu's operation is not registered, the panel is switched on directly.
    if (!Call("MainMenuUI.Show")) ShowPanel(mActivePanel);
}

void UIController::Update() {
    // Repeated each frame because the screen's size or orientation can change at any time.
    ApplyCanvasScale();
    if (GetWorld().GetInput().GetEscapeDown()) OnBackButtonClicked();
}

// The old panel goes off before the new one comes on, so passing the active panel again leaves it
// active. Null hides the current panel and leaves none.
void UIController::ShowPanel(engine::GameObject* panel) {
    if (mActivePanel) mActivePanel->SetActive(false);
    mActivePanel = panel;
    if (mActivePanel) mActivePanel->SetActive(true);
}

bool UIController::PanelActive(const char* name) const {
    engine::GameObject* first = Object().Child(0);
    engine::GameObject* p = first ? first->Find(name) : nullptr;
    // A panel that is active itself but lies under a hidden parent does not count as open.
    return p && p->ActiveInHierarchy();
}

// True means that the operation was found and run; it says nothing about the outcome.
bool UIController::Call(const std::string& operation) {
    const engine::Operation* op = engine::OperationRegistry::Find(operation);
    if (!op) return false;
    (*op)(Object(), {});
    return true;
}

game::GameType UIController::GameTypeNow() const {
    if (queries.gameType) return queries.gameType();
    game::GameController* gc = game::GameController::Instance();
    return gc ? gc->gameType : game::GameType::Singleplayer;
}

game::GameState UIController::GameStateNow() const {
    if (queries.gameState) return queries.gameState();
    game::GameController* gc = game::GameController::Instance();
    return gc ? gc->gameState : game::GameState::Menu;
}

// The first match wins, so the order is the rule: what lies on top is tested before what it
// covers. With the rules open over a running game, back closes the rules, and only the next press
// opens the quit dialog.
void UIController::OnBackButtonClicked() {
    using game::GameState;
    using game::GameType;
    // An open colour picker hides the panels below it; back cancels the choice and shows them again.
    if (PanelActive("ColorPickerPanel")) {
        Call("ColorPicker.Cancel");
    } else if (PanelActive("MultiplayerColorPickerPanel")) {
        Call("MultiplayerColorPicker.Cancel");
    } else if (PanelActive("QuitToMainMenuPanel")) {
        Call("QuitToMainMenuUI.Hide");
    } else if (PanelActive("GameRulesPanel")) {
        Call("GameRulesUI.Hide");
    } else if (PanelActive("GameSetupPanel")) {
        Call("GameVariantUI.Show");
    } else if (PanelActive("GameVariantsPanel") && GameTypeNow() == GameType::Singleplayer) {
        Call("MainMenuUI.Show");
    } else if (PanelActive("GameVariantsPanel") && queries.multiplayerOnlineConnected &&
               queries.multiplayerOnlineConnected()) {
        Call("Multiplayer.LeaveMatch");
    } else if (PanelActive("GameVariantsPanel")) {
        // PanelActive has just found this panel through the same path, so neither step can be null
        // here.
        Object().Child(0)->Find("GameVariantsPanel")->SetActive(false);
    } else if (PanelActive("MultiplayerGameSetupPanel")) {
        Call("QuitToMainMenuUI.Show");
    } else if (GameStateNow() == GameState::Running) {
        Call("QuitToMainMenuUI.Show");
    } else if (GameStateNow() == GameState::Ended) {
        Call("QuitToMainMenuUI.QuitToMainMenu");
    } else if (PanelActive("SettingsPanel")) {
        // The toggles only save into the preference store; leaving the screen by back writes it to
        // disk.
        services::Prefs::SaveToDisk();
        Call("MainMenuUI.Show");
    } else if (PanelActive("HelpPanel")) {
        Call("MainMenuUI.Show");
    } else if (PanelActive("FeedbackPanel")) {
        Call("FeedbackUI.Hide");
    } else if (PanelActive("NoInternetConnectionPanel")) {
        // Else back would open the quit dialog on top of this one.
        Call("NoInternetConnectionUI.Hide");
    } else if (PanelActive("QuitGamePanel")) {
        Call("QuitGameUI.Hide");
    } else if (queries.multiplayerBlockingPanelActive && queries.multiplayerBlockingPanelActive()) {
        // The multiplayer layer's own dialog decides what happens next.
    } else if (PanelActive("NetNamePanel") || PanelActive("NetChoicePanel") || PanelActive("NetHostPanel") ||
               PanelActive("NetJoinPanel")) {
        // The connection screens: back a step, leaving the session of the host or join screen.
        Call("NetPlayUI.Back");
    } else {
        Call("QuitGameUI.Show");
    }
}

void UIController::OnAdBannerVisibilityChanged(bool visible) {
    ads::Ads* ads = ads::Ads::Instance();
    float scale = canvasScaler();
    // The banner's height is in screen pixels, the offset in canvas units: 180 pixels at a scale
    // of 1.5 lift the panels by 120. A hidden banner gives 0, which lowers them again.
    float offset = visible && ads && scale > 0 ? ads->BannerHeight() / scale : 0;
    engine::GameObject* first = Object().Child(0);
    if (!first) return;
    for (const char* name : {"ToastPanel", "ChatPanel"})
        if (engine::GameObject* p = first->Find(name))
            if (auto* rect = p->GetComponent<engine::RectTransform>()) rect->SetOffsetMin({0, offset});
}

}  // namespace ui
