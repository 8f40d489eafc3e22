#pragma once

namespace presentation {

// Registers the scene readers of the camera controller, the fireworks and the small animators, and
// the operation "CameraController.Reset" (run on the camera's object) that the camera set-up calls.
void RegisterPresentationSceneReaders();

}  // namespace presentation
