#pragma once

#include <cstdint>
#include <random>

namespace engine {

// Seedable generator of the world: the same seed gives the same game.
class Random {
public:
    explicit Random(uint64_t seed = 5489u) : mEngine(seed) {}
    void Seed(uint64_t seed) { mEngine.seed(seed); }
    // An integer in [lo, hi); lo when the range is empty.
    int Range(int lo, int hi) {
        if (hi <= lo) return lo;
        return std::uniform_int_distribution<int>(lo, hi - 1)(mEngine);
    }
    // A float in [lo, hi], both ends included.
    float Range(float lo, float hi) {
        if (hi <= lo) return lo;
        float t = static_cast<float>(mEngine() - std::mt19937_64::min()) /
                  static_cast<float>(std::mt19937_64::max() - std::mt19937_64::min());
        return lo + (hi - lo) * t;
    }
    float Value() { return Range(0.0f, 1.0f); }

private:
    std::mt19937_64 mEngine;
};

}  // namespace engine
