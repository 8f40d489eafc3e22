#include "ui/UndoButton.h"

#include "engine/ui/Button.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/GameController.h"

namespace ui {

void UndoButton::Press() {
    if (game::GameController* gc = game::GameController::Instance()) gc->Undo();
}

void UndoButton::Update() {
    game::GameController* gc = game::GameController::Instance();
    engine::GameObject* button = Object().Find("Button");
    bool offered = gc && gc->UndoOffered();
    if (button && button->ActiveSelf() != offered) button->SetActive(offered);
    bool can = offered && gc->CanUndo();
    if (button)
        if (auto* b = button->GetComponent<engine::Button>(); b && b->IsInteractable() != can) b->SetInteractable(can);
    if (can && GetWorld().GetInput().UndoDown()) gc->Undo();
}

}  // namespace ui
