/*
 * Opens the help panel and keeps its scroll view clear of the ad banner, both when it is shown and
 * when the banner changes while it is open.
 */
#include "ui/InfoUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "services/EventHandler.h"
#include "ui/MenuCommon.h"
#include "ui/UIController.h"
#include "ui/UiFind.h"

namespace ui {

namespace {
const int BANNER_LISTENER = 0;
}

InfoUI* InfoUI::Instance() { return engine::InstanceOf<InfoUI>(); }

void InfoUI::Awake() {
    GetWorld().SetInstance(this);
    panel = FindPanel(Object(), "HelpPanel");
    menu::OnClick(panel, "BackButton", [] {
        if (UIController* c = UIController::Instance()) c->OnBackButtonClicked();
    });
}

void InfoUI::OnDestroy() { GetWorld().ClearInstance(this); }

void InfoUI::OnEnable() {
    // Banner changes are ignored while the panel is hidden; Show makes up for them by setting the
    // offset each time, before it brings the panel up.
    services::EventHandler::onAdBannerVisibilityChanged().Add(this, &BANNER_LISTENER, [this](bool) {
        if (panel && panel->ActiveInHierarchy()) SetScrollViewOffset();
    });
}

void InfoUI::OnDisable() { services::EventHandler::onAdBannerVisibilityChanged().Remove(this, &BANNER_LISTENER); }

void InfoUI::SetScrollViewOffset() {
    engine::World::Scope scope(GetWorld());
    menu::SetBottomOffset(panel ? panel->Find("ScrollView") : nullptr, menu::BannerInset());
}

void InfoUI::Show() {
    SetScrollViewOffset();
    if (UIController* c = UIController::Instance(); c && panel) c->ShowPanel(panel);
}

}  // namespace ui
