/*
 * Switches a placed camera between the flat orthographic view and a tilted perspective one,
 * backing the tilted camera away from the board centre along its own viewing direction.
 */
#include "presentation/CameraView.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/core/GameObject.h"
#include "services/GameManager.h"

namespace presentation {

void ApplyCameraView(engine::Camera& camera, bool tilted) {
    if (!tilted) {
        camera.orthographic = true;
        camera.tilt = 0;
        return;
    }
    engine::GameObject& o = camera.Object();
    engine::Vector3 flat = o.Position();
    engine::Vector3 centre{flat.x, flat.y, 0};
    // A half height of 50 gives a field of view of 2 * atan(55 / 100), about 57.6 degrees.
    float halfHeight = camera.orthographicSize;
    camera.orthographic = false;
    camera.tilt = TILTED_VIEW_ANGLE;
    // The near edge of the board comes closer under the tilt; a little more room keeps it in view.
    camera.fieldOfView = 2.0f * std::atan(halfHeight * 1.1f / TILTED_VIEW_DISTANCE) * engine::RAD2DEG;
    // Taken once tilt and mode are set, so that the direction is the tilted one.
    engine::CameraProjection p = camera.Projection();
    p.position = {0, 0, 0};
    engine::Vector3 forward = p.Forward();
    o.SetPosition(centre - forward * TILTED_VIEW_DISTANCE);
    if (services::GameManager* gm = services::GameManager::Instance()) {
        gm->cameraStartFieldOfView = camera.fieldOfView;
        gm->cameraOffset = o.Position();
    }
}

}  // namespace presentation
