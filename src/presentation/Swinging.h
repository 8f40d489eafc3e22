#pragma once

#include "engine/core/Component.h"

namespace presentation {

// Swings its object back and forth about the depth axis between two angles, easing at both ends.
class Swinging : public engine::Component {
public:
    // A turn about the depth axis as a unit quaternion; only z and w are ever non-zero.
    struct Orientation {
        float z = 0, w = 1;
        static Orientation FromDegrees(float degrees);
        float Degrees() const;
        // Normalised linear interpolation along the shorter way round.
        static Orientation Nlerp(Orientation from, Orientation to, float t);
    };

    float speed = 3.5f;    // radians per second of the swing's phase
    float angleFrom = 0;   // degrees
    float angleTo = -100;  // degrees; the swing reaches the opposite of this
    float startTime = 0;
    Orientation qStart, qEnd;

    void Start() override;
    void Update() override;
};

}  // namespace presentation
