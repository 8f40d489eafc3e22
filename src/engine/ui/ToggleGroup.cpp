#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace engine {

void ToggleGroup::Register(Toggle& t) {
    Compact();
    for (const auto& l : mToggles)
        if (l.Get() == &t) return;
    mToggles.emplace_back(&t);
}

void ToggleGroup::Unregister(Toggle& t) {
    std::erase_if(mToggles, [&](const UiLink<Toggle>& l) { return l.Get() == &t || !l; });
}

void ToggleGroup::Compact() const {
    std::erase_if(mToggles, [](const UiLink<Toggle>& l) { return !l; });
}

void ToggleGroup::JoinPendingMembers() const {
    // Toggles of a panel that has not been shown yet have not woken, so they have not looked
    // their group up; the common case, a group above its toggles, is found from here.
    std::vector<Toggle*> below;
    Object().GetComponentsInChildren(below, true);
    for (Toggle* t : below)
        if (!t->mGroupPath.empty()) t->ResolveGroup(false);
}

std::vector<Toggle*> ToggleGroup::Toggles() const {
    JoinPendingMembers();
    Compact();
    std::vector<Toggle*> out;
    out.reserve(mToggles.size());
    for (const auto& l : mToggles) out.push_back(l.Get());
    return out;
}

bool ToggleGroup::AnyTogglesOn() const {
    for (Toggle* t : Toggles())
        if (t->IsOn()) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : Toggles())
        if (t->IsOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    bool was = mSwitchingOff;
    mSwitchingOff = true;
    for (Toggle* t : Toggles()) t->SetIsOn(false, notify);
    mSwitchingOff = was;
}

void ToggleGroup::NotifyToggleOn(Toggle& on, bool notify) {
    for (Toggle* t : Toggles())
        if (t != &on && t->IsOn()) t->SetIsOn(false, notify);
}

}  // namespace engine
