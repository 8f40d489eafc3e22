#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace engine {
class SpriteRenderer;
}

namespace presentation {

// Pulses its sprite's transparency: fade in, hold, fade out, fade in again. The marks of the points
// a selected piece can reach use it. Sprites of its children (a mark's edge) pulse with it, each
// up to its own transparency as it was on waking.
class Flashing : public engine::Component {
public:
    static constexpr float DURATION = 0.4f;   // seconds of one fade
    static constexpr float WAIT_TIME = 0.8f;  // seconds held at full after a fade-in

    engine::SpriteRenderer* sprite = nullptr;
    float elapsedTime = 0;  // progress of the current fade, 0 to 1
    float waitTime = 0;     // seconds still to hold
    float startValue = 0;
    float endValue = 1;
    float a = 0;  // the alpha now

    // Starts the pulse again from a fade-in, leaving the alpha where it is.
    void Init();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    void Apply();
    struct Part {
        engine::SpriteRenderer* sprite;
        float alpha;
    };
    std::vector<Part> mParts;
};

}  // namespace presentation
