/*
 * Works out a widget's state and tint each time they are asked for, from the interactable flag and
 * the event system, so neither is stored. TintOf starts from a graphic instead: it looks for the
 * selectable that targets it and takes that one's TransitionColor.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/core/World.h"

namespace engine {

void Selectable::SetInteractable(bool interactable) {
    if (interactable == mInteractable) return;
    mInteractable = interactable;
    OnInteractableChanged();
}

Graphic* Selectable::TargetGraphic() const {
    if (!mTargetGraphic.Assigned()) return Object().GetComponent<Graphic>();
    // Once assigned, a reference that is unresolved or whose graphic was destroyed gives null, not
    // the object's own graphic.
    return mTargetGraphic.Get(Object(), "targetGraphic", "Graphic");
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    mTargetGraphic.Set(graphic);
}

Selectable::SelectionState Selectable::State() const {
    if (!mInteractable) return SelectionState::Disabled;
    const EventSystem* es = GetWorld().GetInstance<EventSystem>();
    if (!es) return SelectionState::Normal;
    // The order of the tests ranks the states: a pressed widget that is also hovered and selected
    // shows Pressed.
    if (es->IsPressing(Object())) return SelectionState::Pressed;
    if (es->IsHovering(Object())) return SelectionState::Highlighted;
    if (es->CurrentSelected() == &Object()) return SelectionState::Selected;
    return SelectionState::Normal;
}

Color Selectable::TransitionColor() const {
    switch (State()) {
        case SelectionState::Normal:
            return colors.normalColor;
        case SelectionState::Highlighted:
            return colors.highlightedColor;
        case SelectionState::Pressed:
            return colors.pressedColor;
        case SelectionState::Selected:
            return colors.selectedColor;
        case SelectionState::Disabled:
            return colors.disabledColor;
    }
    return colors.normalColor;
}

Color Selectable::TintOf(const Graphic& g) {
    // The nearest match wins; a disabled selectable is passed over, so one further up can still
    // tint the graphic.
    for (const GameObject* o = &g.Object(); o; o = o->Parent())
        for (const auto& c : o->Components())
            if (auto* s = dynamic_cast<Selectable*>(c.get());
                s && s->IsActiveAndEnabled() && s->TargetGraphic() == &g)
                return s->TransitionColor();
    return {1, 1, 1, 1};
}

void Selectable::Awake() {
    ResolveReferences(true);
}

void Selectable::ResolveReferences(bool report) {
    mTargetGraphic.Resolve(Object(), "targetGraphic", "Graphic", report);
}

}  // namespace engine
