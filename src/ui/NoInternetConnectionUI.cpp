/*
 * Runs the connection dialog: Retry starts a probe and shows a busy indicator until the answer
 * arrives as a connection event. The component is enabled only between Show and Hide, and it
 * listens for that event and animates the indicator only while enabled. The busy state is kept in
 * the scene objects themselves, not in a separate flag.
 */
#include "ui/NoInternetConnectionUI.h"

#include <cmath>

#include "engine/ui/Button.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/core/World.h"
#include "services/EventHandler.h"
#include "services/GameManager.h"
#include "ui/MenuCommon.h"
#include "ui/UiFind.h"

namespace ui {

namespace {
// Its address, not its value, identifies the listener when it is added and removed.
const int CONNECTION_LISTENER = 0;
}

NoInternetConnectionUI* NoInternetConnectionUI::Instance() { return engine::InstanceOf<NoInternetConnectionUI>(); }

void NoInternetConnectionUI::Awake() {
    GetWorld().SetInstance(this);
    panel = FindPanel(Object(), "NoInternetConnectionPanel");
    engine::GameObject* dialog = panel ? panel->Child(0) : nullptr;
    menu::OnClick(dialog, "Buttons/NegativeButton", [this] { Hide(); });
    // The dialog's positive button is its retry button; its "Image" child is the busy indicator.
    engine::GameObject* retry = dialog ? dialog->FindPath("Buttons/PositiveButton") : nullptr;
    mRetryButton = retry ? retry->GetComponent<engine::Button>() : nullptr;
    mBusyImage = retry ? retry->Find("Image") : nullptr;
    if (mRetryButton) mRetryButton->onClick.AddListener([this] { RetryConnection(); });
    // The dialog starts closed, so neither the listener nor Update is wanted until Show.
    SetEnabled(false);
}

void NoInternetConnectionUI::OnDestroy() { GetWorld().ClearInstance(this); }

void NoInternetConnectionUI::OnEnable() {
    services::EventHandler::onInternetConnectionStatusChanged().Add(
        this, &CONNECTION_LISTENER, [this](bool connected) { OnConnectionChecked(connected); });
}

void NoInternetConnectionUI::OnDisable() {
    services::EventHandler::onInternetConnectionStatusChanged().Remove(this, &CONNECTION_LISTENER);
}

void NoInternetConnectionUI::Show() {
    SetEnabled(true);
    if (panel) panel->SetActive(true);
    // Starts from a usable Retry button whatever state the scene objects were left in.
    SetBusy(false);
}

void NoInternetConnectionUI::Hide() {
    if (panel) panel->SetActive(false);
    // Closing during a probe also stops listening, so its answer would no longer clear the busy
    // state.
    SetBusy(false);
    SetEnabled(false);
}

void NoInternetConnectionUI::RetryConnection() {
    // Set before the probe starts, so that even an answer given at once finds the busy state to
    // clear.
    SetBusy(true);
    if (services::GameManager* gm = services::GameManager::Instance()) gm->TestInternetConnection(false);
}

void NoInternetConnectionUI::OnConnectionChecked(bool isConnected) {
    // An answer that comes while the dialog is not visible must not change it.
    if (!panel || !panel->ActiveInHierarchy()) return;
    if (isConnected) Hide();
    else SetBusy(false);
}

// The indicator replaces the button's label, and the button is locked meanwhile so that a second
// probe cannot be started by clicking.
void NoInternetConnectionUI::SetBusy(bool busy) {
    if (mBusyImage) mBusyImage->SetActive(busy);
    if (mRetryButton) mRetryButton->SetInteractable(!busy);
    if (engine::GameObject* label = mRetryButton ? mRetryButton->Object().Find("Text") : nullptr) label->SetActive(!busy);
}

// Without an indicator image this is false, which is also what lets Update use mBusyImage
// unchecked.
bool NoInternetConnectionUI::Busy() const { return mBusyImage && mBusyImage->ActiveSelf(); }
bool NoInternetConnectionUI::RetryUsable() const { return mRetryButton && mRetryButton->IsInteractable(); }

void NoInternetConnectionUI::Update() {
    if (!Busy()) return;
    if (auto* image = mBusyImage->GetComponent<engine::Image>()) {
        // The phase runs from 0 up to 1 and starts over each period: at 1.5 seconds the remainder
        // is 0.3, the phase 0.25 and the fill 0.3125. The fill stays between 0.1 and 0.95.
        float phase = static_cast<float>(std::fmod(GetWorld().Time().RealtimeSinceStartup(), BUSY_PERIOD)) / BUSY_PERIOD;
        image->fillAmount = 0.1f + 0.85f * phase;
    }
}

}  // namespace ui
