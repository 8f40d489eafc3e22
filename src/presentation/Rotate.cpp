/*
 * Scales the turn by the frame time, keeping speed in degrees per second.
 */
#include "presentation/Rotate.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace presentation {

void Rotate::Update() {
    Object().SetLocalRoll(Object().LocalRoll() + speed * GetWorld().Time().DeltaTime());
}

}  // namespace presentation
