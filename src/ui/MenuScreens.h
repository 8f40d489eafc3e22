#pragma once

namespace ui {

// Registers the scene readers and bound operations of the main menu, settings, help and the
// dialogs (and the automatic move beside the turn engine); safe to call more than once.
void RegisterMenuScreens();

}  // namespace ui
