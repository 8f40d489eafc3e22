#pragma once

#include "engine/core/Component.h"

namespace presentation {

// Turns its object endlessly about its own depth axis.
class Rotate : public engine::Component {
public:
    float speed = -650;  // degrees per second

    void Update() override;
};

}  // namespace presentation
