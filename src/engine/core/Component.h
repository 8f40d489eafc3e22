#pragma once

#include <string>

#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class World;

// Base of every behaviour attached to a scene object. The world calls the lifecycle hooks in the
// order Awake, OnEnable, Start, Update, LateUpdate, OnDisable, OnDestroy.
class Component {
public:
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& Object() const { return *mObject; }
    World& GetWorld() const;

    bool Enabled() const { return mEnabled; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in hierarchy: the state in which Update runs.
    bool IsActiveAndEnabled() const;

    // Runs the routine at once up to its first suspension, then from the frame loop.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class World;
    GameObject* mObject = nullptr;
    bool mEnabled = true;
    bool mAwoken = false;
    bool mStarted = false;
    bool mLive = false;  // OnEnable has been called and OnDisable not yet
    bool mDestroyed = false;
};

}  // namespace engine
