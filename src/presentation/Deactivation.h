#pragma once

#include "engine/core/Component.h"

namespace presentation {

// Switches its object off after a delay of game time; every firework burst carries one.
class Deactivation : public engine::Component {
public:
    // Several calls run side by side; the first to come due switches the object off, which ends
    // the others with it.
    void Deactivate(float delay);

private:
    engine::Routine DeactivateAfter(float delay);
};

}  // namespace presentation
