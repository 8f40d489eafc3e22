#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace presentation {

// Moves its object endlessly between two local positions, one leg after the other.
class UpDownAnim : public engine::Component {
public:
    float speed = 2.5f;  // legs per second
    engine::Vector3 up;
    engine::Vector3 down;

    bool GoingUp() const { return mGoingUp; }

    void Awake() override;
    void Update() override;

private:
    bool mGoingUp = false;
    double mAnimationStartTime = 0;
};

}  // namespace presentation
