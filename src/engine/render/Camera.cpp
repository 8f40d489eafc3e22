/*
 * Maps points between the world and the screen for a camera, and registers the camera with its
 * world while it is enabled. The point and ray methods go through Projection(), which takes a
 * fresh snapshot of the object's position and roll, the tilt, the lens settings and the screen
 * size.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

void Camera::OnEnable() {
    GetWorld().RegisterCamera(this);
}

void Camera::OnDisable() {
    GetWorld().UnregisterCamera(this);
}

namespace {
// A minimised window may report an empty screen; mapping through it must not divide by zero.
float ScreenExtent(int pixels) {
    return pixels > 0 ? static_cast<float>(pixels) : 1.0f;
}
}  // namespace

float Camera::Aspect() const {
    const ScreenInfo& s = GetWorld().Screen();
    return ScreenExtent(s.width) / ScreenExtent(s.height);
}

CameraProjection Camera::Projection() const {
    const ScreenInfo& s = GetWorld().Screen();
    CameraProjection p;
    p.position = Object().Position();
    float roll = Object().Roll() * DEG2RAD;
    p.cosRoll = std::cos(roll);
    p.sinRoll = std::sin(roll);
    p.cosTilt = std::cos(tilt * DEG2RAD);
    p.sinTilt = std::sin(tilt * DEG2RAD);
    p.orthographic = orthographic;
    p.screenWidth = ScreenExtent(s.width);
    p.screenHeight = ScreenExtent(s.height);
    // With the default size of 50 the view is 100 units high; a 60 degree perspective gives
    // tan(30°), about 0.577 per unit of depth.
    p.halfHeight = orthographic ? orthographicSize : std::tan(fieldOfView * 0.5f * DEG2RAD);
    p.halfWidth = p.halfHeight * p.screenWidth / p.screenHeight;
    // Equals pixelsPerUnitY, so pixels are square: at 1920x1080 and size 50, halfWidth is 88.9 and
    // both are 10.8.
    p.pixelsPerUnitX = p.screenWidth * 0.5f / p.halfWidth;
    p.pixelsPerUnitY = p.screenHeight * 0.5f / p.halfHeight;
    return p;
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
    CameraProjection p = Projection();
    if (orthographic) return {p.ScreenToWorldPoint({screen.x, screen.y, nearClipPlane}), p.Forward().Normalized()};
    // Any positive depth would do, as the points behind one pixel lie on one line through the
    // camera.
    Vector3 through = p.ScreenToWorldPoint({screen.x, screen.y, 1});
    return {p.position, (through - p.position).Normalized()};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return Projection().ScreenToWorldPoint(screen);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return Projection().WorldToScreenPoint(world);
}

Rect Camera::ViewportWorldRect(float worldZ) const {
    CameraProjection p = Projection();
    float depth = worldZ - p.position.z;
    if (!orthographic && depth <= 0) return {p.position.x, p.position.y, 0, 0};
    const Vector2 corners[4] = {
        {0, 0}, {p.screenWidth, 0}, {0, p.screenHeight}, {p.screenWidth, p.screenHeight}};
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    // A rolled view can have its extremes at any corner, so all four are mapped; the first one
    // seeds the bounds.
    for (int i = 0; i < 4; ++i) {
        Vector3 w = p.ScreenToWorldPoint({corners[i].x, corners[i].y, depth});
        if (i == 0 || w.x < minX) minX = w.x;
        if (i == 0 || w.x > maxX) maxX = w.x;
        if (i == 0 || w.y < minY) minY = w.y;
        if (i == 0 || w.y > maxY) maxY = w.y;
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
