/*
 * Registers this component as the world's one instance when it wakes and clears it on destruction.
 */
#include "game/PositionsSettings.h"

#include "engine/core/World.h"

namespace game {

PositionsSettings* PositionsSettings::Instance() { return engine::InstanceOf<PositionsSettings>(); }
void PositionsSettings::Awake() { GetWorld().SetInstance(this); }
void PositionsSettings::OnDestroy() { GetWorld().ClearInstance(this); }

}  // namespace game
