#include "engine/render/Particles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Piecewise-linear lookup over keys in any order, without sorting (and so without allocating):
// the bracketing keys are the latest at or before t and the earliest at or after it. Among keys at
// the same time the lower bracket takes the last and the upper the first, so a step reads as one.
template <class V, class Mix>
V EvaluateKeys(const std::vector<std::pair<float, V>>& keys, float t, Mix mix) {
    const std::pair<float, V>* lo = nullptr;
    const std::pair<float, V>* hi = nullptr;
    const std::pair<float, V>* first = &keys.front();
    const std::pair<float, V>* last = &keys.front();
    for (const auto& k : keys) {
        if (k.first < first->first) first = &k;
        if (k.first >= last->first) last = &k;
        if (k.first <= t && (!lo || k.first >= lo->first)) lo = &k;
        if (k.first >= t && (!hi || k.first < hi->first)) hi = &k;
    }
    if (!lo && !hi) return t > last->first ? last->second : first->second;  // t is not a number
    if (!lo) return hi->second;
    if (!hi || hi->first == lo->first) return lo->second;
    return mix(lo->second, hi->second, (t - lo->first) / (hi->first - lo->first));
}

}  // namespace

Color Gradient::Evaluate(float t) const {
    Color c{1, 1, 1, 1};
    if (!colorKeys.empty())
        c = EvaluateKeys(colorKeys, t, [](Color a, Color b, float u) { return Color::Lerp(a, b, u); });
    if (!alphaKeys.empty())
        c.a = EvaluateKeys(alphaKeys, t, [](float a, float b, float u) { return a + (b - a) * u; });
    return c;
}

Gradient Gradient::Blend(Color from, Color to) {
    Gradient g;
    g.colorKeys = {{0.0f, from}, {1.0f, to}};
    g.alphaKeys = {{0.0f, from.a}, {1.0f, to.a}};
    return g;
}

void ParticleBurst::Play() {
    mPlaying = true;
    mBurstPending = true;
    mPlayTime = 0;
}

void ParticleBurst::Stop() {
    mPlaying = false;
    mBurstPending = false;
}

void ParticleBurst::Clear() {
    mParticles.clear();
}

bool ParticleBurst::IsAlive() const {
    return mBurstPending || !mParticles.empty() || (mPlaying && loop);
}

void ParticleBurst::OnEnable() {
    if (playOnEnable) Play();
}

void ParticleBurst::OnDisable() {
    // A switched-off effect shows nothing, and when it comes back it starts afresh.
    Stop();
    Clear();
}

void ParticleBurst::Emit(int n) {
    if (n <= 0) return;
    if (mParticles.capacity() < mParticles.size() + static_cast<size_t>(n)) {
        // Room for every burst that can be out at once, so later frames do not allocate.
        size_t bursts = 1;
        if (loop && duration > 0)
            bursts += static_cast<size_t>(std::ceil(std::max(lifetimeMax, lifetimeMin) / duration));
        mParticles.reserve(
            std::max(mParticles.size() + static_cast<size_t>(n), static_cast<size_t>(n) * bursts));
    }
    Random& rng = GetWorld().Rng();
    Vector3 at = Object().Position();
    for (int i = 0; i < n; ++i) {
        // One fixed order of draws per particle, so that a seed replays the same burst.
        float angle = rng.Range(0.0f, 2 * PI);
        float speed = rng.Range(startSpeedMin, startSpeedMax);
        Particle p;
        p.size = rng.Range(startSizeMin, startSizeMax);
        p.lifetime = rng.Range(lifetimeMin, lifetimeMax);
        p.origin = at;
        p.startVelocity = {std::cos(angle) * speed, std::sin(angle) * speed, 0};
        Simulate(p);
        mParticles.push_back(p);
    }
}

void ParticleBurst::Simulate(Particle& p) const {
    // Closed form of constant acceleration: the path does not depend on the frame rate.
    float t = p.age;
    p.position = p.origin + p.startVelocity * t + Vector3{0, -0.5f * gravity * t * t, 0};
    float life = p.lifetime > 0 ? p.age / p.lifetime : 1.0f;
    p.color = Multiply(startColor, colorOverLifetime.Evaluate(life));
}

void ParticleBurst::Update() {
    float dt = GetWorld().Time().DeltaTime();
    for (Particle& p : mParticles) p.age += dt;
    std::erase_if(mParticles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (mBurstPending) {
        mBurstPending = false;
        mPlayTime = 0;
        Emit(count);
    } else if (mPlaying) {
        mPlayTime += dt;
        if (loop) {
            // At most one burst a frame: a long frame must not flood the effect.
            if (duration <= 0 || mPlayTime >= duration) {
                mPlayTime = duration > 0 ? std::fmod(mPlayTime, duration) : 0;
                Emit(count);
            }
        } else if (mPlayTime >= duration) {
            mPlaying = false;
        }
    }
    for (Particle& p : mParticles) Simulate(p);
}

}  // namespace engine
