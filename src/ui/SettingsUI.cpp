/*
 * Connects the toggles of the settings panel to the preference store. Awake finds the panel and
 * its option list and attaches the listeners; Start then sets the toggles from the store without
 * notifying, so restoring writes nothing back. From there on a toggle's change runs its handler,
 * which saves the value under its key. The fast-animations switch also governs the computer's one
 * through CoupleFastAIToggle. While the component is enabled it follows the ad banner and moves
 * the bottom of the scroll view to make room for it.
 */
#include "ui/SettingsUI.h"

#include "engine/ui/ClickTrigger.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "engine/core/World.h"
#include "services/EventHandler.h"
#include "services/Prefs.h"
#include "ui/MenuCommon.h"
#include "ui/UIController.h"
#include "ui/UiFind.h"

namespace ui {

namespace {
// The address is the key, not the value: together with `this` it lets OnDisable remove exactly the
// listener that OnEnable added.
const int BANNER_LISTENER = 0;
}

SettingsUI* SettingsUI::Instance() { return engine::InstanceOf<SettingsUI>(); }

void SettingsUI::Awake() {
    GetWorld().SetInstance(this);
    panel = FindPanel(Object(), "SettingsPanel");
    engine::GameObject* scroll = panel ? panel->Find("ScrollView") : nullptr;
    engine::GameObject* viewport = scroll ? scroll->Child(0) : nullptr;
    // Toggle paths are resolved from this object, so it has to be set before the listeners below
    // look their toggles up.
    options = viewport ? viewport->Child(0) : nullptr;
    menu::OnClick(panel, "BackButton", [] {
        if (UIController* c = UIController::Instance()) c->OnBackButtonClicked();
    });
    // Each choice of a group stores its number when it turns on; a switch stores its state.
    auto choice = [this](const char* path, auto handler) {
        if (engine::Toggle* t = ToggleAt(path))
            t->onValueChanged.AddListener([handler](bool on) {
                // The choice being left reports too, with false. Going from 2D to 3D, only the 3D
                // toggle's true gets through and stores 2.
                if (on) handler();
            });
    };
    choice("CameraView/2DToggle", [this] { CameraViewChange(1); });
    choice("CameraView/3DToggle", [this] { CameraViewChange(2); });
    choice("PieceType/PieceToggle", [this] { PieceTypeChange(1); });
    choice("PieceType/PawnToggle", [this] { PieceTypeChange(2); });
    choice("PieceType/KnobToggle", [this] { PieceTypeChange(3); });
    // The event's own value is dropped; the handlers read the toggle themselves and so can also be
    // called directly.
    auto change = [this](const char* path, void (SettingsUI::*handler)()) {
        if (engine::Toggle* t = ToggleAt(path)) t->onValueChanged.AddListener([this, handler](bool) { (this->*handler)(); });
    };
    change("FastAnimationsToggle", &SettingsUI::FastAnimationsChange);
    change("FastAIAnimationsToggle", &SettingsUI::FastAIAnimationsChange);
    change("AutoThrowToggle", &SettingsUI::AutoThrowChange);
    change("AutoMoveToggle", &SettingsUI::AutoMoveChange);
}

void SettingsUI::OnDestroy() { GetWorld().ClearInstance(this); }

void SettingsUI::OnEnable() {
    services::EventHandler::onAdBannerVisibilityChanged().Add(this, &BANNER_LISTENER,
                                                              [this](bool) { SetScrollViewOffset(); });
}

void SettingsUI::OnDisable() { services::EventHandler::onAdBannerVisibilityChanged().Remove(this, &BANNER_LISTENER); }

void SettingsUI::Start() { RestoreToggles(); }

engine::Toggle* SettingsUI::ToggleAt(const char* path) const { return menu::At<engine::Toggle>(options, path); }

void SettingsUI::RestoreToggles() {
    using services::Prefs;
    // Makes this component's world the current one for the preference calls, also when the method
    // is called from outside a frame.
    engine::World::Scope scope(GetWorld());
    auto set = [this](const char* path, bool on) {
        if (engine::Toggle* t = ToggleAt(path)) t->SetIsOnWithoutNotify(on);
    };
    set(Prefs::Load(CAMERA_VIEW, 1) == 2 ? "CameraView/3DToggle" : "CameraView/2DToggle", true);
    // A number other than 2 or 3 falls back to the first piece type.
    int piece = Prefs::Load(PIECE_TYPE, 1);
    set(piece == 3 ? "PieceType/KnobToggle" : piece == 2 ? "PieceType/PawnToggle" : "PieceType/PieceToggle", true);
    set("FastAIAnimationsToggle", Prefs::Load(FAST_AI_ANIMATIONS, false));
    bool fast = Prefs::Load(FAST_ANIMATIONS, false);
    set("FastAnimationsToggle", fast);
    // Has to follow the restoring of the computer toggle: with fast animations on and false stored
    // for the computer, that toggle was just set off and is now shown on and locked.
    CoupleFastAIToggle(fast);
    set("AutoThrowToggle", Prefs::Load(AUTO_THROW, false));
    set("AutoMoveToggle", Prefs::Load(AUTO_MOVE, false));
}

void SettingsUI::Show() {
    // The banner may have changed while this component was disabled and not listening, so the
    // offset is renewed before the panel appears.
    SetScrollViewOffset();
    // Without the panel nothing is switched, as ShowPanel with null would hide the current screen
    // and show none.
    if (UIController* c = UIController::Instance(); c && panel) c->ShowPanel(panel);
}

void SettingsUI::SetScrollViewOffset() {
    engine::World::Scope scope(GetWorld());
    menu::SetBottomOffset(panel ? panel->Find("ScrollView") : nullptr, menu::BannerInset());
}

void SettingsUI::CameraViewChange(int type) {
    engine::World::Scope scope(GetWorld());
    services::Prefs::Save(CAMERA_VIEW, type);
}

void SettingsUI::PieceTypeChange(int type) {
    engine::World::Scope scope(GetWorld());
    services::Prefs::Save(PIECE_TYPE, type);
}

// Changes only what the computer toggle shows, not its stored value, so the player's own choice
// comes back. With false stored, turning fast animations on shows it checked and grey; turning
// them off loads false and shows it unchecked again.
void SettingsUI::CoupleFastAIToggle(bool fastAnimationsOn) {
    engine::Toggle* ai = ToggleAt("FastAIAnimationsToggle");
    if (!ai) return;
    // A notifying call would run FastAIAnimationsChange and save the forced state over the
    // player's choice.
    if (fastAnimationsOn) ai->SetIsOnWithoutNotify(true);
    else ai->SetIsOnWithoutNotify(services::Prefs::Load(FAST_AI_ANIMATIONS, false));
    ai->SetInteractable(!fastAnimationsOn);
    // The click trigger is a component of its own, so it is switched off and on along with the
    // toggle.
    if (auto* trigger = ai->Object().GetComponent<engine::ClickTrigger>()) trigger->SetEnabled(!fastAnimationsOn);
    // The check mark is the first child of the toggle's first child; if either is absent, the
    // colour step is skipped.
    engine::GameObject* box = ai->Object().Child(0);
    engine::GameObject* check = box ? box->Child(0) : nullptr;
    if (auto* image = check ? check->GetComponent<engine::Image>() : nullptr)
        image->color = fastAnimationsOn ? FORCED_CHECK_COLOR : CHECK_COLOR;
}

void SettingsUI::FastAnimationsChange() {
    engine::World::Scope scope(GetWorld());
    engine::Toggle* t = ToggleAt("FastAnimationsToggle");
    // A missing toggle counts as off here, and off is what gets stored.
    bool on = t && t->IsOn();
    CoupleFastAIToggle(on);
    services::Prefs::Save(FAST_ANIMATIONS, on);
}

void SettingsUI::FastAIAnimationsChange() {
    engine::World::Scope scope(GetWorld());
    if (engine::Toggle* t = ToggleAt("FastAIAnimationsToggle")) services::Prefs::Save(FAST_AI_ANIMATIONS, t->IsOn());
}

void SettingsUI::AutoThrowChange() {
    engine::World::Scope scope(GetWorld());
    if (engine::Toggle* t = ToggleAt("AutoThrowToggle")) services::Prefs::Save(AUTO_THROW, t->IsOn());
}

void SettingsUI::AutoMoveChange() {
    engine::World::Scope scope(GetWorld());
    if (engine::Toggle* t = ToggleAt("AutoMoveToggle")) services::Prefs::Save(AUTO_MOVE, t->IsOn());
}

}  // namespace ui
