/*
 * Keeps a toggle's state, its graphic's fadeAlpha and its group in step. Changes of state go
 * through SetIsOn, which calls the group's NotifyToggleOn when the toggle goes on, and that calls
 * SetIsOn(false) on the others that are on. A group given by path is joined through ResolveGroup,
 * at once if it can be found and otherwise on a later use.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

void Toggle::SetIsOn(bool on, bool notify) {
    ToggleGroup* g = Group();
    if (!on && mIsOn && g && !g->allowSwitchOff && !g->mSwitchingOff) {
        bool another = false;
        for (Toggle* t : g->Toggles()) another = another || (t != this && t->mIsOn);
        if (!another) return;  // the group keeps its one toggle on
    }
    if (on == mIsOn) return;
    // Must be set before the group is told: without allowSwitchOff, the others agree to go off
    // only because they find this toggle already on.
    mIsOn = on;
    UpdateGraphic();
    if (on && g) g->NotifyToggleOn(*this, notify);
    if (notify) onValueChanged.Invoke(mIsOn);
}

void Toggle::Click() {
    if (CanClick()) SetIsOn(!mIsOn);
}

ToggleGroup* Toggle::Group() const {
    if (!mGroupPath.empty()) const_cast<Toggle*>(this)->ResolveGroup(true);
    return mGroup.Get();
}

void Toggle::SetGroup(ToggleGroup* group) {
    mGroupPath.clear();
    ToggleGroup* old = mGroup.Get();
    if (old == group) return;
    if (old) old->Unregister(*this);
    mGroup.Set(group);
    if (!group) return;
    // Joining comes before the notification, because a toggle asked to go off looks for another
    // one that is on among the group's members.
    group->Register(*this);
    if (mIsOn) group->NotifyToggleOn(*this, true);
}

void Toggle::SetGroupPath(std::string path) {
    SetGroup(nullptr);
    mGroupPath = std::move(path);
    mGroupReported = false;
    // A group above the toggle exists already while a scene is read; others join when needed.
    ResolveGroup(false);
}

void Toggle::ResolveGroup(bool report) {
    if (mGroupPath.empty()) return;
    GameObject* o = FindRelative(Object(), mGroupPath);
    if (ToggleGroup* g = o ? o->GetComponent<ToggleGroup>() : nullptr) {
        SetGroup(g);
        return;
    }
    if (report && !mGroupReported) {
        ReportUnresolved(Object(), "group", "ToggleGroup", mGroupPath);
        mGroupReported = true;
    }
}

Graphic* Toggle::GetGraphic() const {
    return mGraphic.Get(Object(), "graphic", "Graphic");
}

void Toggle::SetGraphic(Graphic* graphic) {
    mGraphic.Set(graphic);
    UpdateGraphic();
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = mGraphic.Quiet(Object())) g->fadeAlpha = mIsOn ? 1.0f : 0.0f;
}

void Toggle::Awake() {
    Selectable::Awake();
    // Repeated here because the graphic's path may not have resolved when the state was set.
    UpdateGraphic();
}

void Toggle::ResolveReferences(bool report) {
    Selectable::ResolveReferences(report);
    ResolveGroup(report);
    mGraphic.Resolve(Object(), "graphic", "Graphic", report);
}

}  // namespace engine
