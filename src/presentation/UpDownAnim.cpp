#include "presentation/UpDownAnim.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace presentation {

void UpDownAnim::Awake() {
    mGoingUp = false;
    mAnimationStartTime = GetWorld().Time().Time();
}

void UpDownAnim::Update() {
    double now = GetWorld().Time().Time();
    engine::Vector3 from = mGoingUp ? down : up;
    engine::Vector3 to = mGoingUp ? up : down;
    float t = engine::Clamp01(static_cast<float>((now - mAnimationStartTime) * speed));
    // The end itself at t = 1, so that a leg far from the origin still arrives despite rounding.
    engine::Vector3 at = t >= 1 ? to : engine::Vector3::Lerp(from, to, t);
    Object().SetLocalPosition(at);
    engine::Vector3 left = to - at;
    if (engine::Vector3::Dot(left, left) < 1e-10f) {
        mGoingUp = !mGoingUp;
        mAnimationStartTime = now;
    }
}

}  // namespace presentation
