#include "ui/MainMenuUI.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/GameController.h"
#include "ui/GameVariantUI.h"
#include "ui/UIController.h"
#include "ui/UiFind.h"

namespace ui {

MainMenuUI* MainMenuUI::Instance() { return engine::InstanceOf<MainMenuUI>(); }

void MainMenuUI::Awake() {
    GetWorld().SetInstance(this);
    panel = FindPanel(Object(), "MainMenuPanel");
}

void MainMenuUI::OnDestroy() { GetWorld().ClearInstance(this); }

void MainMenuUI::Show() {
    engine::World::Scope scope(GetWorld());
    if (game::GameController* gc = game::GameController::Instance()) gc->gameState = game::GameState::Menu;
    if (UIController* c = UIController::Instance(); c && panel) c->ShowPanel(panel);
}

void MainMenuUI::Singleplayer() {
    engine::World::Scope scope(GetWorld());
    if (game::GameController* gc = game::GameController::Instance()) {
        gc->gameState = game::GameState::Menu;
        gc->gameType = game::GameType::Singleplayer;
    }
    if (GameVariantUI* v = GameVariantUI::Instance()) v->Show();
}

}  // namespace ui
