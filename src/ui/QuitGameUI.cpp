/*
 * Drives the dialog that confirms leaving the application: the negative button closes it, the
 * positive one saves the preferences and quits.
 */
#include "ui/QuitGameUI.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "services/Prefs.h"
#include "ui/MenuCommon.h"
#include "ui/UiFind.h"

namespace ui {

QuitGameUI* QuitGameUI::Instance() { return engine::InstanceOf<QuitGameUI>(); }

void QuitGameUI::Awake() {
    GetWorld().SetInstance(this);
    panel = FindPanel(Object(), "QuitGamePanel");
    // May be null if the scene lacks the panel; OnClick then attaches nothing.
    engine::GameObject* dialog = panel ? panel->Child(0) : nullptr;
    menu::OnClick(dialog, "Buttons/NegativeButton", [this] { Hide(); });
    menu::OnClick(dialog, "Buttons/PositiveButton", [this] { QuitGame(); });
    SetEnabled(false);
}

void QuitGameUI::OnDestroy() { GetWorld().ClearInstance(this); }

void QuitGameUI::Show() {
    SetEnabled(true);
    if (panel) panel->SetActive(true);
}

void QuitGameUI::Hide() {
    if (panel) panel->SetActive(false);
    SetEnabled(false);
}

void QuitGameUI::QuitGame() {
    // SaveToDisk is given no world, so this component's world is made current around it.
    engine::World::Scope scope(GetWorld());
    // Written before the window goes, so that nothing chosen is lost.
    services::Prefs::SaveToDisk();
    GetWorld().QuitService().Quit();
}

}  // namespace ui
