/*
 * Adds speed times the frame's time to the local roll each frame.
 */
#include "presentation/Rotate.h"

#include "engine/GameObject.h"
#include "engine/World.h"

namespace presentation {

void Rotate::Update() {
    Object().SetLocalRoll(Object().LocalRoll() + speed * GetWorld().Time().DeltaTime());
}

}  // namespace presentation
