#include "ui/GameUI.h"

#include "engine/World.h"
#include "ui/UIController.h"
#include "ui/UiFind.h"

namespace ui {

GameUI* GameUI::Instance() { return engine::InstanceOf<GameUI>(); }
void GameUI::Awake() { GetWorld().SetInstance(this); }
void GameUI::OnDestroy() { GetWorld().ClearInstance(this); }

void GameUI::Show() {
    mResultText.clear();
    mForfeitureShown = false;
    if (UIController* c = UIController::Instance())
        if (engine::GameObject* panel = FindPanel(Object(), "GamePanel")) c->ShowPanel(panel);
}

}  // namespace ui
