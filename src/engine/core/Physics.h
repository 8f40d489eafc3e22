#pragma once

#include <limits>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

class World;
class BoxCollider;

struct RaycastHit {
    BoxCollider* collider = nullptr;
    float distance = 0;  // along the ray from its origin, in world units
    Vector3 point;       // where the ray enters the box (the origin if it starts inside)
    GameObject* object() const;
};

// A box in its object's local space: `size` across x and y around `offset`, `depth` along z
// around the object's own z. It turns and scales with the object.
class BoxCollider : public Component {
public:
    Vector2 size{1, 1};
    Vector2 offset;
    float depth = 1;
    bool isTrigger = false;  // rays hit triggers too; the flag is for the components that care

    // Whether the ray meets this box within maxDistance, regardless of the collider being enabled.
    bool Raycast(const Ray& ray, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity()) const;
};

constexpr float RAYCAST_INFINITY = std::numeric_limits<float>::infinity();

// Every active and enabled collider the ray passes through, nearest first; colliders at the same
// distance keep their scene order (depth first, components in the order they were added).
std::vector<RaycastHit> RaycastAll(World& world, const Ray& ray, float maxDistance = RAYCAST_INFINITY);
// The same into the caller's vector (cleared first), so a per-frame caller allocates nothing once
// the vector has grown; returns the number of hits.
size_t RaycastAll(World& world, const Ray& ray, std::vector<RaycastHit>& out,
                  float maxDistance = RAYCAST_INFINITY);
// The nearest hit only (the first in scene order on a tie); false when the ray meets nothing.
bool Raycast(World& world, const Ray& ray, RaycastHit& out, float maxDistance = RAYCAST_INFINITY);

}  // namespace engine
