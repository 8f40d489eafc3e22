#pragma once

namespace scene {

// The screens from the main menu to a game (menu, variants, seat setup, rules, both colour
// pickers): their components, the operations the scene binds to, and the pictures they show.
void RegisterMenuSceneReaders();

}  // namespace scene
