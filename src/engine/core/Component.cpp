/*
 * Ties a component to the world of its object: enabling and coroutine calls are forwarded there,
 * so reaching the world needs an attached object.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

World& Component::GetWorld() const { return mObject->GetWorld(); }

void Component::SetEnabled(bool enabled) {
    if (mEnabled == enabled) return;
    mEnabled = enabled;
    // Before attachment there is no world to tell, so only the flag is stored.
    if (mObject) GetWorld().RefreshLive(*this);
}

bool Component::IsActiveAndEnabled() const {
    return mEnabled && !mDestroyed && mObject && mObject->ActiveInHierarchy();
}

RoutineHandle Component::StartCoroutine(Routine routine) { return GetWorld().StartRoutine(*this, std::move(routine)); }

void Component::StopCoroutine(const RoutineHandle& handle) { GetWorld().StopRoutine(handle); }

void Component::StopAllCoroutines() { GetWorld().StopRoutinesOf(*this); }

}  // namespace engine
