#pragma once

namespace scene {

// Registers the scene readers and bound operations of the game's own components.
void RegisterGameSceneReaders();

}  // namespace scene
