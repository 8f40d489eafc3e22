/*
 * Drives the dialog that leaves a running game, holding back board input while it is open.
 * Confirming takes one of two paths: a network match is handed to the match layer, while a local
 * game is cleared here after the menu is shown.
 */
#include "ui/QuitToMainMenuUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/GameController.h"
#include "ui/MainMenuUI.h"
#include "ui/MenuCommon.h"
#include "ui/UiFind.h"

namespace ui {

QuitToMainMenuUI* QuitToMainMenuUI::Instance() { return engine::InstanceOf<QuitToMainMenuUI>(); }

void QuitToMainMenuUI::Awake() {
    GetWorld().SetInstance(this);
    panel = FindPanel(Object(), "QuitToMainMenuPanel");
    engine::GameObject* dialog = panel ? panel->Child(0) : nullptr;
    menu::OnClick(dialog, "Buttons/NegativeButton", [this] { Hide(); });
    menu::OnClick(dialog, "Buttons/PositiveButton", [this] { QuitToMainMenu(); });
}

void QuitToMainMenuUI::OnDestroy() { GetWorld().ClearInstance(this); }

void QuitToMainMenuUI::Show() {
    if (panel) panel->SetActive(true);
    // Show and Hide must stay paired, because Hide is what gives the board its input back.
    if (game::GameController* gc = game::GameController::Instance()) gc->IgnoreInput = true;
}

void QuitToMainMenuUI::Hide() {
    if (panel) panel->SetActive(false);
    if (game::GameController* gc = game::GameController::Instance()) gc->IgnoreInput = false;
}

void QuitToMainMenuUI::QuitToMainMenu() {
    // Comes first for both paths, so input is no longer ignored when the game is left.
    Hide();
    game::GameController* gc = game::GameController::Instance();
    if (gc && gc->gameType == game::GameType::Multiplayer) {
        // The match layer says goodbye and leaves; it shows the menu when it has left.
        menu::Call(Object(), "MultiplayerCommunication.SendMessageToAll", {{std::to_string(TYPE_BYE_MESSAGE)}});
        // Follows the goodbye, which has to go out while the match is still joined. The return
        // below skips the menu, the clearing and the interstitial.
        menu::Call(Object(), "Multiplayer.LeaveMatch");
        return;
    }
    if (MainMenuUI* m = MainMenuUI::Instance()) m->Show();
    if (gc) gc->Clear();
    // The result is ignored: without a registered ad operation the call does nothing.
    menu::Call(Object(), "Ads.ShowInterstitial");
}

}  // namespace ui
