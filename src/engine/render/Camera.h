#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A camera's mapping between the world and the screen, taken once so that drawing can map many
// vertices without walking the hierarchy or calling sin and cos for each.
// View space: x right and y up on the screen, z the depth in front of the camera.
struct CameraProjection {
    Vector3 position;
    float cosRoll = 1, sinRoll = 0;
    // The pitch of a tilted camera: its view axis leans from the depth axis towards its up.
    float cosTilt = 1, sinTilt = 0;
    bool orthographic = true;
    // Half the visible extent: world units (orthographic) or per unit of depth (perspective).
    float halfWidth = 1, halfHeight = 1;
    float screenWidth = 1, screenHeight = 1;
    float pixelsPerUnitX = 1, pixelsPerUnitY = 1;  // screen pixels per view unit (at depth 1 if perspective)

    Vector3 WorldToView(Vector3 world) const {
        float dx = world.x - position.x, dy = world.y - position.y, dz = world.z - position.z;
        float y = -dx * sinRoll + dy * cosRoll;
        return {dx * cosRoll + dy * sinRoll, y * cosTilt - dz * sinTilt, y * sinTilt + dz * cosTilt};
    }
    Vector3 ViewToWorld(Vector3 view) const {
        float y = view.y * cosTilt + view.z * sinTilt, z = -view.y * sinTilt + view.z * cosTilt;
        return {position.x + view.x * cosRoll - y * sinRoll, position.y + view.x * sinRoll + y * cosRoll,
                position.z + z};
    }
    // The world direction the camera looks along.
    Vector3 Forward() const { return ViewToWorld({0, 0, 1}) - position; }
    // Pixel position of a world point; a perspective camera divides by the depth (kept away from 0).
    Vector2 WorldToScreen(Vector3 world) const {
        Vector3 v = WorldToView(world);
        float k = orthographic ? 1.0f : 1.0f / SafeDepth(v.z);
        return {screenWidth * 0.5f + v.x * k * pixelsPerUnitX,
                screenHeight * 0.5f + v.y * k * pixelsPerUnitY};
    }
    Vector3 WorldToScreenPoint(Vector3 world) const {
        Vector2 s = WorldToScreen(world);
        return {s.x, s.y, WorldToView(world).z};
    }
    // screen.z is the depth in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const {
        float k = orthographic ? 1.0f : screen.z;
        return ViewToWorld({(screen.x - screenWidth * 0.5f) / pixelsPerUnitX * k,
                            (screen.y - screenHeight * 0.5f) / pixelsPerUnitY * k, screen.z});
    }
    // Screen pixels per world unit of a length at `depth` in front of the camera (vertical).
    float PixelsPerUnit(float depth) const {
        return orthographic ? pixelsPerUnitY : pixelsPerUnitY / SafeDepth(depth);
    }

    static float SafeDepth(float z) {
        constexpr float MIN_DEPTH = 1e-6f;
        if (z >= 0 && z < MIN_DEPTH) return MIN_DEPTH;
        if (z < 0 && z > -MIN_DEPTH) return -MIN_DEPTH;
        return z;
    }
};

// The view of the world: it looks along +z from its object's position, rolled with its object and
// optionally tilted (pitched towards its up) by `tilt`.
// Orthographic: orthographicSize is half the visible height in world units.
// Perspective: fieldOfView is the vertical angle in degrees.
class Camera : public Component {
public:
    bool orthographic = true;
    float orthographicSize = 50;
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    // Degrees the view leans from straight down the depth axis towards the camera's up (0: flat).
    float tilt = 0;
    Color backgroundColor{0.1f, 0.1f, 0.12f, 1};

    // The main camera of a world is the first active one tagged "MainCamera", else the first active one.
    void OnEnable() override;
    void OnDisable() override;

    // Screen positions are pixels of the world's screen, origin bottom left.
    // Orthographic rays start on the near plane and run along the view axis; perspective rays start
    // at the camera and pass through the point.
    Ray ScreenPointToRay(Vector2 screen) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;  // screen.z is the distance in front of the camera
    Vector3 WorldToScreenPoint(Vector3 world) const;   // z of the result is the depth in front of the camera
    float Aspect() const;

    // The current mapping; take it once per frame when mapping many points.
    CameraProjection Projection() const;
    Vector2 WorldToScreen(Vector3 world) const { return Projection().WorldToScreen(world); }
    // The axis-aligned world rectangle that covers what the camera shows of the plane z = worldZ
    // (larger than the view when rolled by other than a multiple of 90 degrees); empty if that plane
    // lies behind a perspective camera.
    Rect ViewportWorldRect(float worldZ = 0) const;
};

}  // namespace engine
