#pragma once

#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Colour as a function of a 0..1 time: piecewise linear between keys, held beyond the first and
// last. Keys need not be given in order; two keys at the same time make a step. The alpha comes
// from alphaKeys when there are any, else from the colour keys. No keys at all: opaque white.
struct Gradient {
    std::vector<std::pair<float, Color>> colorKeys;
    std::vector<std::pair<float, float>> alphaKeys;

    Color Evaluate(float t) const;
    // From one colour at 0 to another at 1, alpha included.
    static Gradient Blend(Color from, Color to);
};

struct Particle {
    Vector3 position;       // world
    Vector3 origin;         // world position at emission
    Vector3 startVelocity;  // world units per second
    float size = 1;         // diameter, world units
    Color color;            // startColor tinted by the gradient at age / lifetime
    float age = 0;          // seconds since emission
    float lifetime = 1;     // seconds it lives
};

// A burst effect: Play sends `count` particles out in random directions over the x-y circle from
// the object's position, on the next Update (so the object can be placed right after it is
// activated). They then move in world space, fall with `gravity` and fade along the gradient.
// Looping repeats the burst every `duration` seconds until Stop; otherwise playing ends after
// `duration` and the particles live out their lifetimes. Randomness is the world's, so a seed
// replays the same particles.
class ParticleBurst : public Component {
public:
    int count = 30;
    float lifetimeMin = 1, lifetimeMax = 1;      // seconds
    float startSpeedMin = 5, startSpeedMax = 5;  // world units per second
    float startSizeMin = 0.5f, startSizeMax = 0.5f;
    float gravity = 0;  // world units per second squared, towards -y
    Gradient colorOverLifetime;
    Color startColor;
    bool playOnEnable = true;
    float duration = 1;  // seconds
    bool loop = false;

    void Play();
    // Emits no more; the particles out there live on.
    void Stop();
    // Removes every particle at once.
    void Clear();
    // Sends `n` particles out now, from where the object is now.
    void Emit(int n);
    // Playing, or particles still out.
    bool IsAlive() const;
    bool IsPlaying() const { return mPlaying; }
    const std::vector<Particle>& Particles() const { return mParticles; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Simulate(Particle& p) const;

    std::vector<Particle> mParticles;
    bool mPlaying = false;
    bool mBurstPending = false;
    float mPlayTime = 0;  // seconds since the last burst
};

}  // namespace engine
