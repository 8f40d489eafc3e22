/*
 * Lets the two identifier components be found through Instance(): each enters itself in its world
 * on Awake and takes itself out on OnDestroy.
 */
#include "services/Behaviourless.h"

#include "engine/core/World.h"

namespace services {

Achievements* Achievements::Instance() { return engine::InstanceOf<Achievements>(); }
void Achievements::Awake() { GetWorld().SetInstance(this); }
void Achievements::OnDestroy() { GetWorld().ClearInstance(this); }

Leaderboard* Leaderboard::Instance() { return engine::InstanceOf<Leaderboard>(); }
void Leaderboard::Awake() { GetWorld().SetInstance(this); }
void Leaderboard::OnDestroy() { GetWorld().ClearInstance(this); }

}  // namespace services
