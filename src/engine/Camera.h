#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

// The view of the world: it looks along +z from its object's position, rolled with its object.
// Orthographic: orthographicSize is half the visible height in world units.
// Perspective: fieldOfView is the vertical angle in degrees.
class Camera : public Component {
public:
    bool orthographic = true;
    float orthographicSize = 50;
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Color backgroundColor{0.1f, 0.1f, 0.12f, 1};

    // The main camera of a world is the first active one tagged "MainCamera", else the first active one.
    void OnEnable() override;
    void OnDisable() override;

    // Screen positions are pixels of the world's screen, origin bottom left.
    Ray ScreenPointToRay(Vector2 screen) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;  // screen.z is the distance in front of the camera
    Vector3 WorldToScreenPoint(Vector3 world) const;   // z of the result is the depth in front of the camera
    float Aspect() const;
};

}  // namespace engine
