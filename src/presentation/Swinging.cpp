/*
 * Blends between two turns with a sine of the elapsed phase, then converts the result back to an
 * angle for the object's local roll.
 */
#include "presentation/Swinging.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"

namespace presentation {

Swinging::Orientation Swinging::Orientation::FromDegrees(float degrees) {
    // A quaternion holds half the angle: 90 degrees gives z and w of about 0.707 each.
    float half = degrees * engine::DEG2RAD * 0.5f;
    return {std::sin(half), std::cos(half)};
}

float Swinging::Orientation::Degrees() const {
    return 2 * std::atan2(z, w) * engine::RAD2DEG;
}

Swinging::Orientation Swinging::Orientation::Nlerp(Orientation from, Orientation to, float t) {
    // A quaternion and its negative are the same turn; flipping the sign picks the shorter way.
    if (from.z * to.z + from.w * to.w < 0) to = {-to.z, -to.w};
    Orientation q{from.z + (to.z - from.z) * t, from.w + (to.w - from.w) * t};
    float length = std::sqrt(q.z * q.z + q.w * q.w);
    return length > 0 ? Orientation{q.z / length, q.w / length} : from;
}

void Swinging::Start() {
    qStart = Orientation::FromDegrees(angleFrom);
    qEnd = Orientation::FromDegrees(-angleTo);
    // Starts the phase where the swing is at qStart.
    startTime = speed != 0 ? engine::PI / speed : 0;
}

void Swinging::Update() {
    startTime += GetWorld().Time().DeltaTime();
    // From the phase of pi set in Start the sine is -1, so t begins near 0 and reaches 1 half a
    // period later.
    float t = (std::sin(startTime * speed + engine::PI / 2) + 1) * 0.5f;
    float world = Orientation::Nlerp(qStart, qEnd, t).Degrees();
    engine::GameObject* parent = Object().Parent();
    Object().SetLocalRoll(world - (parent ? parent->Roll() : 0));
}

}  // namespace presentation
