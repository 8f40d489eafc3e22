#pragma once

namespace engine {
class Camera;
}

namespace presentation {

// How far the tilted board view leans, in degrees from looking straight down at the board.
constexpr float TILTED_VIEW_ANGLE = 32;
// The distance of the tilted camera from the board's centre, in world units.
constexpr float TILTED_VIEW_DISTANCE = 100;

// Turns the view that the camera set-up has just placed (orthographic, looking straight at the
// board) into the chosen one. The tilted view is a perspective camera looking at the same centre
// from below at an angle, framing about what the flat view framed; it records its start field of
// view and position, so that the camera controller's perspective zoom and pan limits apply.
void ApplyCameraView(engine::Camera& camera, bool tilted);

}  // namespace presentation
