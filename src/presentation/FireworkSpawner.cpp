/*
 * Runs a firework show as a coroutine: each pass takes a burst object from the pool, recolours and
 * places it, has its Deactivation switch it off later, and then waits. The two start methods
 * differ only in the end time they set, and mRun, read at the top of each pass, lets the show be
 * stopped from outside. When the routine finds mRun cleared or the time past, it destroys the pool
 * itself.
 */
#include "presentation/FireworkSpawner.h"

#include "engine/core/GameObject.h"
#include "engine/render/Particles.h"
#include "engine/render/Sprite.h"
#include "engine/core/World.h"
#include "presentation/Deactivation.h"

namespace presentation {

// Each colour combination appears twice, once in either order.
const std::array<std::pair<engine::Color, engine::Color>, 8> FireworkSpawner::COLOR_PAIRS = {{
    {engine::ColorFromBytes(220, 255, 0), engine::ColorFromBytes(129, 255, 172)},
    {engine::ColorFromBytes(129, 255, 172), engine::ColorFromBytes(220, 255, 0)},
    {engine::ColorFromBytes(86, 239, 253), engine::ColorFromBytes(195, 0, 0)},
    {engine::ColorFromBytes(195, 0, 0), engine::ColorFromBytes(86, 239, 253)},
    {engine::ColorFromBytes(142, 255, 120), engine::ColorFromBytes(255, 164, 0)},
    {engine::ColorFromBytes(255, 164, 0), engine::ColorFromBytes(142, 255, 120)},
    {engine::ColorFromBytes(72, 223, 217), engine::ColorFromBytes(147, 7, 197)},
    {engine::ColorFromBytes(147, 7, 197), engine::ColorFromBytes(72, 223, 217)},
}};

void FireworkSpawner::StartFirework() {
    mRun = true;
    // Zero stands for a show without an end time.
    mTimeEnd = 0;
    StartCoroutine(Spawn());
}

void FireworkSpawner::StartFirework(float duration) {
    mRun = true;
    mTimeEnd = GetWorld().Time().RealtimeSinceStartup() + duration;
    StartCoroutine(Spawn());
}

void FireworkSpawner::OnApplicationQuit() {
    mRun = false;
    StopAllCoroutines();
}

engine::GameObject* FireworkSpawner::GetPooledObject() {
    for (engine::GameObject* o : mPool)
        if (!o->ActiveInHierarchy()) return o;
    engine::GameObject* made = firework.Instantiate(GetWorld(), &Object());
    if (!made) return nullptr;
    // Inactive like the pool's free objects; Spawn activates whatever it gets.
    made->SetActive(false);
    mPool.push_back(made);
    return made;
}

void FireworkSpawner::DestroyPool() {
    for (engine::GameObject* o : mPool) o->Destroy();
    mPool.clear();
}

engine::Routine FireworkSpawner::Spawn() {
    engine::World& world = GetWorld();
    for (;;) {
        double now = world.Time().RealtimeSinceStartup();
        bool timeUp = mTimeEnd != 0 && now >= mTimeEnd;
        if (!mRun || timeUp) {
            if (timeUp) {
                mTimeEnd = 0;
                mRun = false;
            }
            DestroyPool();
            co_return;
        }
        // The draw must stay within 0 to 7, the indexes of COLOR_PAIRS.
        int pair = world.Rng().Range(0, 8);
        if (engine::GameObject* burst = GetPooledObject()) {
            burst->SetActive(true);
            if (auto* particles = burst->GetComponent<engine::ParticleBurst>()) {
                auto [from, to] = COLOR_PAIRS[static_cast<size_t>(pair)];
                particles->colorOverLifetime.colorKeys = {{0.0f, from}, {1.0f, to}};
                particles->colorOverLifetime.alphaKeys = {{0.0f, 1.0f}, {1.0f, 1.0f}};
            }
            auto spread = [&](float d) { return d > 0 ? world.Rng().Range(-d, d) : 0.0f; };
            // Drawn in the order x, y, z; an axis without dispersion uses no random number.
            float dx = spread(dispersion.x), dy = spread(dispersion.y), dz = spread(dispersion.z);
            burst->SetPosition(position + engine::Vector3{dx, dy, dz});
            // With the defaults, 1 second of life and 0.2 between bursts, the pool settles at
            // about five or six objects.
            if (auto* off = burst->GetComponent<Deactivation>()) off->Deactivate(BURST_SECONDS);
        }
        co_await engine::Wait::Seconds(speed);
    }
}

}  // namespace presentation
