/*
 * Finds a graphic's rectangle on its own object and multiplies its colour, channel by channel,
 * with the selectable's tint.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

RectTransform* Graphic::GetRectTransform() const {
    return Object().GetComponent<RectTransform>();
}

Color Graphic::DrawColor() const {
    Color tint = Selectable::TintOf(*this);
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * fadeAlpha};
}

}  // namespace engine
