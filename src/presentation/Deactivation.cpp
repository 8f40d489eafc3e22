/*
 * Waits out the delay in a coroutine of the component, then deactivates the object that carries
 * it.
 */
#include "presentation/Deactivation.h"

#include "engine/core/GameObject.h"

namespace presentation {

void Deactivation::Deactivate(float delay) {
    StartCoroutine(DeactivateAfter(delay));
}

engine::Routine Deactivation::DeactivateAfter(float delay) {
    co_await engine::Wait::Seconds(delay);
    Object().SetActive(false);
}

}  // namespace presentation
