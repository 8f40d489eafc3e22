/*
 * Shows the choice of board variant and passes the chosen number on. Show makes the panel a main
 * panel in single player and an overlay otherwise; OnVariantSelected splits on the same test,
 * going to the seat setup or through the two match hooks to a registered operation. Awake must run
 * first, since it finds the panel and fills the table that the other methods use. While enabled,
 * the component follows rotation and banner changes.
 */
#include "ui/GameVariantUI.h"

#include "engine/ui/Button.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/io/SceneLoader.h"
#include "game/SaveKeeper.h"
#include "engine/core/World.h"
#include "game/GameController.h"
#include "services/EventHandler.h"
#include "ui/BannerInset.h"
#include "ui/GameSetupUI.h"
#include "ui/UIController.h"
#include "ui/UiFind.h"

namespace ui {

namespace {
// Only the addresses of these two constants are used: Add and Remove must be given the same one,
// together with `this`, for a listener to come off again.
const int ORIENTATION_LISTENER = 0;
const int BANNER_LISTENER = 0;
}  // namespace

GameVariantUI* GameVariantUI::Instance() { return engine::InstanceOf<GameVariantUI>(); }

void GameVariantUI::Awake() {
    GetWorld().SetInstance(this);
    panel = FindPanel(Object(), "GameVariantsPanel");
    if (panel)
        if (engine::GameObject* b = panel->Find("BackButton"))
            if (auto* button = b->GetComponent<engine::Button>())
                button->onClick.AddListener([] {
                    if (auto* c = UIController::Instance()) c->OnBackButtonClicked();
                });
    // This table decides which numbers are accepted: OnVariantSelected ignores one that is not
    // listed, such as 6.
    mVariants = {{1, "Classic 2P"}, {2, "Sides 2P"}, {3, "Extended 2P"}, {4, "Square 2P"},
                 {5, "Round 2P"},   {11, "Sides"},   {12, "Extended"},   {13, "Round"}};
}

void GameVariantUI::OnDestroy() { GetWorld().ClearInstance(this); }

void GameVariantUI::OnEnable() {
    // A hidden panel can skip this, because Show lays the grid out again before the player uses
    // it.
    services::EventHandler::onScreenOrientationChanged().Add(this, &ORIENTATION_LISTENER, [this](ScreenUtil::Orientation) {
        if (panel && panel->ActiveInHierarchy()) LayOutGrid();
    });
    services::EventHandler::onAdBannerVisibilityChanged().Add(this, &BANNER_LISTENER, [this](bool) { SetScrollInset(); });
}

void GameVariantUI::OnDisable() {
    services::EventHandler::onScreenOrientationChanged().Remove(this, &ORIENTATION_LISTENER);
    services::EventHandler::onAdBannerVisibilityChanged().Remove(this, &BANNER_LISTENER);
}

std::string GameVariantUI::GetVariantName(int variant) const {
    for (const auto& [v, name] : mVariants)
        if (v == variant) return name;
    return "";
}

void GameVariantUI::LayOutGrid() {
    if (!panel) return;
    bool portrait = ScreenUtil::screenOrientation() == ScreenUtil::Orientation::Portrait;
    if (engine::GameObject* g = panel->FindPath("Main/VariantsPortrait")) g->SetActive(portrait);
    if (engine::GameObject* g = panel->FindPath("Main/VariantsLandscape")) g->SetActive(!portrait);
}

void GameVariantUI::SetScrollInset() {
    engine::GameObject* scroll = panel ? panel->FindPath("CustomGame/Options/ScrollView") : nullptr;
    auto* rect = scroll ? scroll->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return;
    engine::World::Scope scope(GetWorld());
    bool landscape = ScreenUtil::screenOrientation() == ScreenUtil::Orientation::Landscape;
    // In landscape a banner inset of 90 lifts the list's lower edge by 90; in portrait the edge
    // stays at 0.
    rect->SetOffsetMin({0, landscape ? BannerInset() : 0});
}

void GameVariantUI::Show() {
    if (!panel) return;
    engine::World::Scope scope(GetWorld());
    game::GameController* gc = game::GameController::Instance();
    // Without a game controller the choice counts as single player, here and in OnVariantSelected.
    // In a match the panel is just switched on, so ShowPanel does not replace the setup screen
    // beneath it.
    if (!gc || gc->gameType == game::GameType::Singleplayer) {
        if (UIController* c = UIController::Instance()) c->ShowPanel(panel);
    } else {
        panel->SetActive(true);
    }
    LayOutGrid();
    SetScrollInset();
    if (engine::GameObject* load = panel->Find("LoadGameButton")) {
        game::SaveKeeper* keeper = GetWorld().GetInstance<game::SaveKeeper>();
        load->SetActive(keeper && gc && gc->gameType == game::GameType::Singleplayer && keeper->HasSave());
    }
    if (ScreenUtil::screenOrientation() == ScreenUtil::Orientation::Portrait)
        if (engine::GameObject* header = panel->FindPath("Main/Header"))
            if (auto* rect = header->GetComponent<engine::RectTransform>()) rect->anchoredPosition = {0, -100};
}

void GameVariantUI::OnVariantSelected(int variant) {
    engine::World::Scope scope(GetWorld());
    if (GetVariantName(variant).empty()) return;
    game::GameController* gc = game::GameController::Instance();
    if (!gc || gc->gameType == game::GameType::Singleplayer) {
        if (GameSetupUI* setup = GameSetupUI::Instance()) setup->Show(variant);
        return;
    }
    // The order matters: a device that may not choose for the match closes the panel before the
    // hook or the operation can see its number.
    if (onlineNotServer && onlineNotServer()) {
        if (panel) panel->SetActive(false);
        return;
    }
    if (takeMatchVariant && takeMatchVariant(variant)) {
        if (panel) panel->SetActive(false);
        return;
    }
    // The number travels as decimal text, so variant 12 is sent as "12". If no operation is
    // registered, nothing is sent and the panel still closes.
    if (const engine::Operation* op = engine::OperationRegistry::Find("Multiplayer.OnChangeGameVariant")) {
        engine::OperationArgs args;
        args.values = {std::to_string(variant)};
        (*op)(Object(), args);
    }
    if (panel) panel->SetActive(false);
}

}  // namespace ui
