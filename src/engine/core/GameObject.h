#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class World;

// A named node of the scene: children in order, an active flag, a tag, a 2D-with-depth transform
// and the components that give it behaviour. Objects are owned by their parent (the root by the world).
class GameObject {
public:
    GameObject(World& world, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    World& GetWorld() const { return *mWorld; }
    const std::string& Name() const { return mName; }
    void SetName(std::string name) { mName = std::move(name); }
    const std::string& Tag() const { return mTag; }
    void SetTag(std::string tag) { mTag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return mTag == tag; }

    // Hierarchy.
    GameObject* Parent() const { return mParent; }
    size_t ChildCount() const { return mChildren.size(); }
    GameObject* Child(size_t index) const { return index < mChildren.size() ? mChildren[index].get() : nullptr; }
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return mChildren; }
    size_t SiblingIndex() const;
    // Direct child by name; nullptr if none.
    GameObject* Find(std::string_view name) const;
    // Descendant by a path of names joined by '/', e.g. "Main/Header".
    GameObject* FindPath(std::string_view path) const;
    // Creates a child at the end of the child list.
    GameObject& AddChild(std::string name);
    // Moves this object under another parent (at the end of its children).
    void SetParent(GameObject& parent);
    // Names from the topmost ancestor below the world root down to this object, joined by '/'.
    std::string Path() const;

    // Activation.
    bool ActiveSelf() const { return mActiveSelf; }
    bool ActiveInHierarchy() const { return mActiveInHierarchy; }
    void SetActive(bool active);

    // Transform: local position, roll about the depth axis in degrees, scale.
    Vector3 LocalPosition() const { return mLocalPosition; }
    void SetLocalPosition(Vector3 p) { mLocalPosition = p; }
    float LocalRoll() const { return mLocalRoll; }
    void SetLocalRoll(float degrees) { mLocalRoll = degrees; }
    Vector3 LocalScale() const { return mLocalScale; }
    void SetLocalScale(Vector3 s) { mLocalScale = s; }
    Vector3 Position() const;  // world space
    void SetPosition(Vector3 worldPosition);
    float Roll() const;        // world roll in degrees
    Vector3 LossyScale() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    // Components.
    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return mComponents; }

    // Removes this object and its subtree at the end of the frame.
    void Destroy();
    bool IsDestroyed() const { return mDestroyed; }

private:
    friend class World;
    Component& Attach(std::unique_ptr<Component> component);
    void RefreshActive(bool parentActive);

    World* mWorld;
    std::string mName;
    std::string mTag = "Untagged";
    GameObject* mParent = nullptr;
    std::vector<std::unique_ptr<GameObject>> mChildren;
    std::vector<std::unique_ptr<Component>> mComponents;
    bool mActiveSelf = true;
    bool mActiveInHierarchy = true;
    bool mDestroyed = false;
    bool mDestroyQueued = false;
    Vector3 mLocalPosition;
    float mLocalRoll = 0;
    Vector3 mLocalScale{1, 1, 1};
};

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    return static_cast<T&>(Attach(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : mComponents)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->mDestroyed) return t;
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->mParent)
        if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !mActiveInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : mChildren)
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !mActiveInHierarchy) return;
    for (const auto& c : mComponents)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->mDestroyed) out.push_back(t);
    for (const auto& child : mChildren) child->GetComponentsInChildren(out, includeInactive);
}

}  // namespace engine
