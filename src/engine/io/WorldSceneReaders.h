#pragma once

namespace engine {

// Registers the scene readers of the world objects: "Camera", "BoxCollider", "Sprite",
// "ParticleBurst" and "AudioSource". Called once at start-up, before any scene is loaded.
void RegisterWorldSceneReaders();

}  // namespace engine
