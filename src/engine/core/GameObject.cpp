/*
 * Keeps a tree of scene objects in which a parent owns its children and each object's position,
 * roll and scale are local to its parent. World-space values are computed on demand by recursing
 * through the parents, while the active state is pushed down from parent to children. Reparenting,
 * activity changes and attached components are reported to the world, which also holds the queue
 * of objects to destroy.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : mWorld(&world), mName(std::move(name)) {}

GameObject::~GameObject() = default;

size_t GameObject::SiblingIndex() const {
    if (!mParent) return 0;
    const auto& siblings = mParent->mChildren;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return i;
    return 0;
}

GameObject* GameObject::Find(std::string_view name) const {
    for (const auto& c : mChildren)
        if (!c->mDestroyed && c->mName == name) return c.get();
    return nullptr;
}

// Descends one child per segment and returns null at the first name not found. Empty segments are
// skipped, so "a//b/" finds the same object as "a/b", and an empty path returns this object.
GameObject* GameObject::FindPath(std::string_view path) const {
    const GameObject* at = this;
    while (at && !path.empty()) {
        size_t slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (head.empty()) continue;
        at = at->Find(head);
    }
    return const_cast<GameObject*>(at);
}

GameObject& GameObject::AddChild(std::string name) { return mWorld->CreateObject(std::move(name), this); }

void GameObject::SetParent(GameObject& parent) {
    if (&parent == mParent || &parent == this) return;
    for (const GameObject* p = &parent; p; p = p->mParent)
        if (p == this) return;  // would make a cycle
    std::unique_ptr<GameObject> self;
    if (mParent) {
        auto& siblings = mParent->mChildren;
        auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.get() == this; });
        // Ownership is taken out first, because the erase would otherwise destroy this object.
        self = std::move(*it);
        siblings.erase(it);
    }
    // Keep the world position, as reparenting in an editor does.
    Vector3 world = Position();
    // Changed only now, since the world position had to be read through the old parent.
    mParent = &parent;
    parent.mChildren.push_back(std::move(self));
    SetPosition(world);
    mWorld->RefreshTree(*this);
}

// The root adds no name: B under A under the root gives "A/B", the form FindPath takes on the
// root.
std::string GameObject::Path() const {
    if (!mParent) return {};
    std::string up = mParent->Path();
    return up.empty() ? mName : up + "/" + mName;
}

void GameObject::SetActive(bool active) {
    if (mActiveSelf == active) return;
    mActiveSelf = active;
    mWorld->RefreshTree(*this);
}

void GameObject::RefreshActive(bool parentActive) {
    mActiveInHierarchy = parentActive && mActiveSelf;
    for (auto& c : mChildren) c->RefreshActive(mActiveInHierarchy);
}

// Scales, turns, then shifts, and repeats this in each parent. With scale 2, roll 0 and position
// 10, local x 1 becomes 12 in the parent.
Vector3 GameObject::TransformPoint(Vector3 local) const {
    Vector2 scaled{local.x * mLocalScale.x, local.y * mLocalScale.y};
    Vector2 turned = RotateZ(scaled, mLocalRoll * DEG2RAD);
    Vector3 inParent{mLocalPosition.x + turned.x, mLocalPosition.y + turned.y,
                     mLocalPosition.z + local.z * mLocalScale.z};
    return mParent ? mParent->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint from the root down: 12 less 10, divided by 2, gives 1 again.
Vector3 GameObject::InverseTransformPoint(Vector3 world) const {
    Vector3 inParent = mParent ? mParent->InverseTransformPoint(world) : world;
    Vector2 turned = RotateZ({inParent.x - mLocalPosition.x, inParent.y - mLocalPosition.y}, -mLocalRoll * DEG2RAD);
    // A zero scale has no inverse, so that axis yields 0.
    auto div = [](float v, float s) { return s == 0 ? 0.0f : v / s; };
    return {div(turned.x, mLocalScale.x), div(turned.y, mLocalScale.y),
            div(inParent.z - mLocalPosition.z, mLocalScale.z)};
}

Vector3 GameObject::Position() const { return mParent ? mParent->TransformPoint(mLocalPosition) : mLocalPosition; }

void GameObject::SetPosition(Vector3 worldPosition) {
    mLocalPosition = mParent ? mParent->InverseTransformPoint(worldPosition) : worldPosition;
}

float GameObject::Roll() const { return mLocalRoll + (mParent ? mParent->Roll() : 0.0f); }

Vector3 GameObject::LossyScale() const {
    if (!mParent) return mLocalScale;
    Vector3 p = mParent->LossyScale();
    return {p.x * mLocalScale.x, p.y * mLocalScale.y, p.z * mLocalScale.z};
}

Component& GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.mObject = this;
    mComponents.push_back(std::move(component));
    mWorld->OnComponentAttached(c);
    return c;
}

// Only queues the object; the flag keeps a second call from queueing it twice.
void GameObject::Destroy() {
    if (mDestroyed || mDestroyQueued) return;
    mDestroyQueued = true;
    mWorld->mToDestroy.push_back(this);
}

}  // namespace engine
