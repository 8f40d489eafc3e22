#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A press-and-release on it invokes onClick.
class Button : public Selectable {
public:
    Event<> onClick;

    void Click() override {
        if (CanClick()) onClick.Invoke();
    }
};

}  // namespace engine
