/*
 * Drives the feedback form: it finds the form's fields and buttons, checks what was typed and
 * hands it to the game manager. Show enables the component, which registers the banner and
 * orientation listeners, and Hide disables it again, so the form is refitted only while it is in
 * use. The positive button is locked after a send and unlocked by EnableSend or the next Show. The
 * operations registered at the end let scenes and other code reach the same methods by name.
 */
#include "ui/FeedbackUI.h"

#include <algorithm>

#include "ads/Ads.h"
#include "engine/ui/Button.h"
#include "engine/core/GameObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/io/SceneLoader.h"
#include "engine/ui/Text.h"
#include "engine/core/World.h"
#include "services/EventHandler.h"
#include "services/GameManager.h"
#include "ui/EmailAddress.h"
#include "ui/ScreenUtil.h"
#include "ui/Toast.h"
#include "ui/UIController.h"

namespace ui {

namespace {
const int BANNER_LISTENER = 0;
const int ORIENTATION_LISTENER = 0;
const engine::Color BLACK{0, 0, 0, 1};
const engine::Color RED{1, 0, 0, 1};
}  // namespace

FeedbackUI* FeedbackUI::Instance() {
    return engine::InstanceOf<FeedbackUI>();
}

// The fields are looked up under the panel's first child. A missing object leaves its pointer
// null, and the other methods test for that. The component ends disabled and waits for Show.
void FeedbackUI::Awake() {
    GetWorld().SetInstance(this);
    engine::GameObject* canvas = Object().Child(0);
    panel = canvas ? canvas->Find("FeedbackPanel") : nullptr;
    engine::GameObject* form = panel ? panel->Child(0) : nullptr;
    if (form) {
        auto find = [form](const char* path) { return form->FindPath(path); };
        if (auto* o = find("EmailInputField")) mEmail = o->GetComponent<engine::InputField>();
        if (auto* o = find("FeedbackInputField")) mMessage = o->GetComponent<engine::InputField>();
        if (auto* o = find("Buttons/NegativeButton")) mNegative = o->GetComponent<engine::Button>();
        if (auto* o = find("Buttons/PositiveButton")) mPositive = o->GetComponent<engine::Button>();
    }
    if (mNegative) mNegative->onClick.AddListener([this] { Hide(); });
    if (mPositive) mPositive->onClick.AddListener([this] { SendFeedback(); });
    SetEnabled(false);
}

void FeedbackUI::OnDestroy() {
    GetWorld().ClearInstance(this);
}

void FeedbackUI::OnEnable() {
    services::EventHandler::onAdBannerVisibilityChanged().Add(this, &BANNER_LISTENER,
                                                              [this](bool) { LayOut(); });
    services::EventHandler::onScreenOrientationChanged().Add(this, &ORIENTATION_LISTENER,
                                                             [this](ScreenUtil::Orientation) { LayOut(); });
}

void FeedbackUI::OnDisable() {
    services::EventHandler::onAdBannerVisibilityChanged().Remove(this, &BANNER_LISTENER);
    services::EventHandler::onScreenOrientationChanged().Remove(this, &ORIENTATION_LISTENER);
}

void FeedbackUI::Show() {
    SetEnabled(true);
    if (panel) panel->SetActive(true);
    EnableSend();
    LayOut();
}

void FeedbackUI::Hide() {
    if (panel) panel->SetActive(false);
    SetEnabled(false);
}

void FeedbackUI::EnableSend() {
    if (mPositive) mPositive->SetInteractable(true);
}

void FeedbackUI::ClearFeedback() {
    if (mEmail) {
        mEmail->SetText("");
        // Undoes the red that a refused address leaves on the text.
        if (engine::Text* t = mEmail->TextComponent()) t->color = BLACK;
    }
    if (mMessage) mMessage->SetText("");
}

// The address is optional, but a non-empty one must pass the check; the message is required.
// Either refusal returns before the button is locked, so the player can correct the text and press
// again.
void FeedbackUI::SendFeedback() {
    Toast* toast = Toast::Instance();
    std::string email = mEmail ? mEmail->Text() : "";
    if (!email.empty() && !IsValidEmailAddress(email)) {
        if (toast) toast->Show(INVALID_EMAIL_TEXT, Toast::DURATION_LONG);
        if (engine::Text* t = mEmail ? mEmail->TextComponent() : nullptr) t->color = RED;
        return;
    }
    std::string message = mMessage ? mMessage->Text() : "";
    if (message.empty()) {
        if (toast) toast->Show(EMPTY_FEEDBACK_TEXT, Toast::DURATION_SHORT);
        return;
    }
    if (services::GameManager* m = services::GameManager::Instance()) m->SendFeedback(email, message);
    // Prevents a second send of the same text while the first is under way, since the manager's
    // call returns at once.
    if (mPositive) mPositive->SetInteractable(false);
}

// Works in canvas units, so pixel sizes are divided by the scale; a scale that is zero, negative
// or not a number counts as 1. On a 1920 x 1080 screen at scale 1 with a banner of 150, the free
// height is 930 and the form becomes 960 x 870. The outer max keeps a tiny screen from giving a
// negative size.
void FeedbackUI::LayOut() {
    engine::World::Scope scope(GetWorld());
    engine::GameObject* form = panel ? panel->Child(0) : nullptr;
    auto* panelRect = panel ? panel->GetComponent<engine::RectTransform>() : nullptr;
    auto* formRect = form ? form->GetComponent<engine::RectTransform>() : nullptr;
    if (!panelRect || !formRect) return;
    UIController* c = UIController::Instance();
    float scale = c ? c->canvasScaler() : 1;
    if (!(scale > 0)) scale = 1;
    ads::Ads* ads = ads::Ads::Instance();
    float inset = ads && ads->IsBannerVisible() ? ads->BannerHeight() / scale : 0;
    // The shade stops at the banner, which stays visible and clickable below the form.
    panelRect->SetOffsetMin({0, inset});
    float width = static_cast<float>(ScreenUtil::width()) / scale;
    float height = static_cast<float>(ScreenUtil::height()) / scale - inset;
    formRect->sizeDelta = {std::max(0.0f, std::min(MAX_WIDTH, width - 2 * MARGIN)),
                           std::max(0.0f, std::min(MAX_HEIGHT, height - 2 * MARGIN))};
}

void RegisterFeedbackUI() {
    engine::SceneLoader::RegisterComponent(
        "FeedbackUI", [](engine::GameObject& o, const YAML::Node& n, engine::SceneLoader& l) {
            // The component accepts no fields of its own; a node that fails this check adds no
            // component.
            if (!l.CheckFields(n, std::vector<std::string_view>{})) return;
            o.AddComponent<FeedbackUI>();
        });
    auto bind = [](const char* name, void (FeedbackUI::*op)()) {
        engine::OperationRegistry::Register(name, [op](engine::GameObject&, const engine::OperationArgs&) {
            // The instance is looked up when the operation runs, not when it is bound, so the
            // binding can be made before a form exists and does nothing without one.
            if (FeedbackUI* f = FeedbackUI::Instance()) (f->*op)();
        });
    };
    bind("FeedbackUI.Show", &FeedbackUI::Show);
    bind("FeedbackUI.Hide", &FeedbackUI::Hide);
    bind("FeedbackUI.SendFeedback", &FeedbackUI::SendFeedback);
    bind("FeedbackUI.EnableSend", &FeedbackUI::EnableSend);
    bind("FeedbackUI.ClearFeedback", &FeedbackUI::ClearFeedback);
}

}  // namespace ui
