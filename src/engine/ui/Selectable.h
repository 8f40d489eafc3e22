#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

class Graphic;

// The tints of a selectable's target graphic in each of its states.
struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

// Base of the widgets a press acts on. A non-interactable one still takes presses (so nothing
// below it gets them) but does nothing with them.
class Selectable : public UiBehaviour {
public:
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    ColorBlock colors;

    bool IsInteractable() const { return mInteractable; }
    void SetInteractable(bool interactable);

    // The graphic tinted by the state; without an assignment, the graphic on the widget's object.
    Graphic* TargetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);
    void SetTargetGraphicPath(std::string path) { mTargetGraphic.SetPath(std::move(path)); }

    // Disabled when not interactable, else Pressed while the pointer holds it down over it,
    // Highlighted while the mouse is over it, Selected while it is the event system's selection.
    SelectionState State() const;
    Color TransitionColor() const;
    // The tint of the selectable whose target graphic `g` is (searching g's object and its
    // ancestors); white if none.
    static Color TintOf(const Graphic& g);

    // What a click does (a release over the widget after a press on it). Does nothing unless the
    // widget is interactable, active and enabled.
    virtual void Click() {}
    bool CanClick() const { return mInteractable && IsActiveAndEnabled(); }

    bool IsPointerHandler() const override { return true; }
    void OnUiPointerClick() override { Click(); }
    void Awake() override;

protected:
    virtual void OnInteractableChanged() {}
    // Resolves the references given by path; `report` names the unresolved ones on stderr.
    virtual void ResolveReferences(bool report);

private:
    bool mInteractable = true;
    UiRef<Graphic> mTargetGraphic;
};

}  // namespace engine
