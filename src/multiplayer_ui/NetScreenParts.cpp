/*
 * Looks up the parts of a connection screen by path under a panel to read, change or listen to
 * them, and switches the main panel. The part functions share one template lookup, which gives
 * null for a null root, an unmatched path or an object without the wanted component. Callers turn
 * that null into no action, an empty string or false. No lookup is cached, so a path is resolved
 * again on each call.
 */
#include "multiplayer_ui/NetScreenParts.h"

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/GameController.h"
#include "ui/ScreenUtil.h"
#include "ui/UIController.h"

namespace multiplayer_ui::parts {

namespace {
template <class T>
T* At(const engine::GameObject* from, const char* path) {
    engine::GameObject* o = from ? from->FindPath(path) : nullptr;
    return o ? o->GetComponent<T>() : nullptr;
}
}  // namespace

void SetText(engine::GameObject* from, const char* path, const std::string& text) {
    if (auto* t = At<engine::Text>(from, path)) t->text = text;
}

std::string GetText(const engine::GameObject* from, const char* path) {
    auto* t = At<engine::Text>(from, path);
    return t ? t->text : std::string();
}

void SetColor(engine::GameObject* from, const char* path, engine::Color color) {
    if (auto* t = At<engine::Text>(from, path)) t->color = color;
}

// Adds a listener and removes none, so a screen should wire each button once.
bool OnClick(engine::GameObject* from, const char* path, std::function<void()> handler) {
    auto* b = At<engine::Button>(from, path);
    if (!b) return false;
    b->onClick.AddListener(std::move(handler));
    return true;
}

void SetUsable(engine::GameObject* from, const char* path, bool usable) {
    // The state is set only when it differs, so calling this every frame does not set the same
    // value again.
    if (auto* b = At<engine::Button>(from, path); b && b->IsInteractable() != usable) b->SetInteractable(usable);
}

bool Usable(const engine::GameObject* from, const char* path) {
    auto* b = At<engine::Button>(from, path);
    return b && b->IsInteractable();
}

void Place(engine::GameObject* from, const char* path, engine::Vector2 position, engine::Vector2 size) {
    if (auto* r = At<engine::RectTransform>(from, path)) {
        r->anchoredPosition = position;
        r->sizeDelta = size;
    }
}

bool Portrait() { return ui::ScreenUtil::screenOrientation() == ui::ScreenUtil::Orientation::Portrait; }

// The menu state is set before the panel is shown, so whatever showing it triggers already finds
// that state. With no UIController the panel is merely activated and no other panel is hidden.
void ShowMain(engine::GameObject* panel) {
    if (game::GameController* gc = game::GameController::Instance()) gc->gameState = game::GameState::Menu;
    if (ui::UIController* c = ui::UIController::Instance()) c->ShowPanel(panel);
    else if (panel) panel->SetActive(true);
}

// Without a UIController this is false even for a panel that ShowMain has just activated.
bool MainPanelIs(const engine::GameObject* panel) {
    ui::UIController* c = ui::UIController::Instance();
    return panel && c && c->ActivePanel() == panel && panel->ActiveInHierarchy();
}

}  // namespace multiplayer_ui::parts
