#include "ui/UndoButton.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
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
    // The disc fades when there is nothing to take back; the glyph fades with it, or it would
    // still look ready.
    if (engine::GameObject* glyph = button ? button->Find("Text") : nullptr)
        if (auto* text = glyph->GetComponent<engine::Text>()) text->color.a = can ? 1.0f : DISABLED_GLYPH_ALPHA;
    if (can && GetWorld().GetInput().UndoDown()) gc->Undo();
}

}  // namespace ui
