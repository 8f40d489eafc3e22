#pragma once

#include "engine/core/Math.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

class RectTransform;

// Something a canvas draws in its object's rectangle. A raycast target blocks presses to whatever
// lies below it.
class Graphic : public UiBehaviour {
public:
    Color color;
    bool raycastTarget = true;
    // Multiplies the alpha when drawn; widgets use it to show or hide their parts (a toggle's
    // checkmark) without touching the colour the game sets.
    float fadeAlpha = 1;

    RectTransform* GetRectTransform() const;
    // The colour to draw with: color, faded by fadeAlpha and tinted by the transition colour of
    // the selectable (if any) whose target graphic this is.
    Color DrawColor() const;
};

}  // namespace engine
