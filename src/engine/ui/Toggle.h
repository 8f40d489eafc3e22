#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class ToggleGroup;

// An on/off switch; a click flips it. Its `graphic` (the checkmark) shows only while it is on. In a
// group, turning one on turns the others off, and unless the group allows switching off, the one
// that is on stays on.
class Toggle : public Selectable {
public:
    Event<bool> onValueChanged;

    bool IsOn() const { return mIsOn; }
    // Sets the state (as far as the group permits) and, if it changed and `notify`, invokes
    // onValueChanged. Others of the group that go off are notified the same way, before this one.
    void SetIsOn(bool on, bool notify = true);
    void SetIsOnWithoutNotify(bool on) { SetIsOn(on, false); }

    ToggleGroup* Group() const;
    void SetGroup(ToggleGroup* group);
    void SetGroupPath(std::string path);

    Graphic* GetGraphic() const;
    void SetGraphic(Graphic* graphic);
    void SetGraphicPath(std::string path) { mGraphic.SetPath(std::move(path)); }

    void Click() override;
    void Awake() override;

protected:
    void ResolveReferences(bool report) override;

private:
    friend class ToggleGroup;
    void ResolveGroup(bool report);
    void UpdateGraphic();

    bool mIsOn = false;
    UiLink<ToggleGroup> mGroup;
    std::string mGroupPath;
    bool mGroupReported = false;
    UiRef<Graphic> mGraphic;
};

}  // namespace engine
