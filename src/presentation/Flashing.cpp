/*
 * Steps one alpha value through a repeating cycle of fade and hold, and writes it to the object's
 * own sprite and, scaled, to those of its direct children.
 */
#include "presentation/Flashing.h"

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/core/World.h"

namespace presentation {

// The sprite is found on waking so that the very first enable can already hide it.
void Flashing::Awake() {
    sprite = Object().GetComponent<engine::SpriteRenderer>();
    mParts.clear();
    for (const auto& child : Object().Children())
        if (auto* s = child->GetComponent<engine::SpriteRenderer>()) mParts.push_back({s, s->color.a});
}

void Flashing::Apply() {
    if (sprite) sprite->color = engine::WithAlpha(sprite->color, a);
    // A child that woke at alpha 0.5 shows 0.2 while a is 0.4.
    for (const Part& p : mParts) p.sprite->color = engine::WithAlpha(p.sprite->color, p.alpha * a);
}

void Flashing::OnEnable() {
    if (sprite) sprite->color = engine::WithAlpha(sprite->color, 0);
    for (const Part& p : mParts) p.sprite->color = engine::WithAlpha(p.sprite->color, 0);
}

void Flashing::Start() {
    Init();
    a = 0;
}

void Flashing::Init() {
    elapsedTime = 0;
    waitTime = 0;
    startValue = 0;
    endValue = 1;
}

void Flashing::Update() {
    float dt = GetWorld().Time().DeltaTime();
    if (waitTime > 0) {
        waitTime -= dt;
        return;
    }
    // Counts in fractions of a fade: a frame of 0.1 seconds adds 0.25.
    elapsedTime += dt / DURATION;
    a = startValue + (endValue - startValue) * engine::Clamp01(elapsedTime);
    // The exact comparison works because Clamp01 ends at exactly 1, which makes a exactly 0 or 1.
    if (a == endValue) {
        elapsedTime = 0;
        if (startValue == 0) {
            // Only a fade-in is followed by a hold.
            waitTime = WAIT_TIME;
            startValue = 1;
            endValue = 0;
        } else {
            startValue = 0;
            endValue = 1;
        }
    }
    Apply();
}

}  // namespace presentation
