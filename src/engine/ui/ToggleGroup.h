#pragma once

#include <vector>

#include "engine/ui/UiBehaviour.h"

namespace engine {

class Toggle;

// Keeps at most one of its toggles on (exactly one once one is on, unless allowSwitchOff).
class ToggleGroup : public UiBehaviour {
public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    // The toggles of the group that are on, in the order they joined.
    std::vector<Toggle*> ActiveToggles() const;
    // Every toggle of the group, in the order they joined.
    std::vector<Toggle*> Toggles() const;
    // Turns every toggle off, even when the group does not allow switching off.
    void SetAllTogglesOff(bool notify = true);
    // Turns the group's other toggles off because `on` went on.
    void NotifyToggleOn(Toggle& on, bool notify);

private:
    friend class Toggle;
    void Register(Toggle& t);
    void Unregister(Toggle& t);
    // Toggles below this object that name the group by a path not yet resolved join now.
    void JoinPendingMembers() const;
    void Compact() const;

    mutable std::vector<UiLink<Toggle>> mToggles;
    bool mSwitchingOff = false;
};

}  // namespace engine
