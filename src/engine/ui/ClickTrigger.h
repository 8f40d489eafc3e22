#pragma once

#include "engine/core/Event.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

// Press, release and click handlers for any graphic (a click is a release over the object the
// press went to). Disabling the component stops them.
class ClickTrigger : public UiBehaviour {
public:
    Event<> onPointerClick;
    Event<> onPointerDown;
    Event<> onPointerUp;

    bool IsPointerHandler() const override { return true; }
    void OnUiPointerDown() override { onPointerDown.Invoke(); }
    void OnUiPointerUp() override { onPointerUp.Invoke(); }
    void OnUiPointerClick() override { onPointerClick.Invoke(); }
};

}  // namespace engine
