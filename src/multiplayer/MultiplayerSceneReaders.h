#pragma once

namespace multiplayer {

// Registers the scene readers of the match's components and the operations the scene binds to.
void RegisterMultiplayerSceneReaders();

}  // namespace multiplayer
