#include "engine/core/Physics.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/World.h"

namespace engine {

GameObject* RaycastHit::object() const {
    return collider ? &collider->Object() : nullptr;
}

namespace {

// Narrows [tMin, tMax] to where the line origin + t * delta lies within [lo, hi]; false once empty.
bool ClipSlab(float origin, float delta, float lo, float hi, float& tMin, float& tMax) {
    if (delta == 0) return origin >= lo && origin <= hi;
    float t0 = (lo - origin) / delta;
    float t1 = (hi - origin) / delta;
    if (t0 > t1) std::swap(t0, t1);
    tMin = std::max(tMin, t0);
    tMax = std::min(tMax, t1);
    return tMin <= tMax;
}

template <class F>
void ForEachLiveCollider(const GameObject& o, F&& f) {
    if (!o.ActiveInHierarchy()) return;
    for (const auto& c : o.Components())
        if (auto* box = dynamic_cast<BoxCollider*>(c.get()); box && box->IsActiveAndEnabled()) f(*box);
    for (const auto& child : o.Children()) ForEachLiveCollider(*child, f);
}

}  // namespace

bool BoxCollider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    const GameObject& o = Object();
    Vector3 scale = o.LossyScale();
    // A box scaled to nothing across the board has no face to hit (and its inverse transform would
    // fold every point onto its centre).
    if (scale.x == 0 || scale.y == 0) return false;
    float length = ray.direction.Magnitude();
    if (!(length > 0)) return false;
    Vector3 dir = ray.direction / length;

    // Roll and scale only mix x and y, and the transform is affine, so the ray parameter means the
    // same distance in the box's local x-y as in the world; depth is handled in world z, which also
    // keeps a box flattened in z hittable.
    Vector3 a = o.InverseTransformPoint(ray.origin);
    Vector3 b = o.InverseTransformPoint(ray.origin + dir);
    float hx = std::abs(size.x) * 0.5f, hy = std::abs(size.y) * 0.5f;
    float cz = o.Position().z, hz = std::abs(depth * scale.z) * 0.5f;

    float tMin = 0, tMax = maxDistance;
    if (!(tMin <= tMax)) return false;
    if (!ClipSlab(a.x, b.x - a.x, offset.x - hx, offset.x + hx, tMin, tMax)) return false;
    if (!ClipSlab(a.y, b.y - a.y, offset.y - hy, offset.y + hy, tMin, tMax)) return false;
    if (!ClipSlab(ray.origin.z, dir.z, cz - hz, cz + hz, tMin, tMax)) return false;

    hit.collider = const_cast<BoxCollider*>(this);
    hit.distance = tMin;
    hit.point = ray.origin + dir * tMin;
    return true;
}

size_t RaycastAll(World& world, const Ray& ray, std::vector<RaycastHit>& out, float maxDistance) {
    out.clear();
    ForEachLiveCollider(world.Root(), [&](const BoxCollider& box) {
        RaycastHit hit;
        if (!box.Raycast(ray, hit, maxDistance)) return;
        // Inserting after every hit at the same distance keeps scene order among ties; the lists are
        // short, and this needs no scratch memory, unlike a stable sort.
        auto at = std::upper_bound(out.begin(), out.end(), hit.distance,
                                   [](float d, const RaycastHit& h) { return d < h.distance; });
        out.insert(at, hit);
    });
    return out.size();
}

std::vector<RaycastHit> RaycastAll(World& world, const Ray& ray, float maxDistance) {
    std::vector<RaycastHit> hits;
    RaycastAll(world, ray, hits, maxDistance);
    return hits;
}

bool Raycast(World& world, const Ray& ray, RaycastHit& out, float maxDistance) {
    bool found = false;
    ForEachLiveCollider(world.Root(), [&](const BoxCollider& box) {
        RaycastHit hit;
        if (!box.Raycast(ray, hit, maxDistance)) return;
        if (!found || hit.distance < out.distance) out = hit;
        found = true;
    });
    return found;
}

}  // namespace engine
