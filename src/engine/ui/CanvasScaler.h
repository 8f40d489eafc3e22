#pragma once

#include "engine/core/Math.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

// Sets the scale factor of the canvas on its object: a fixed factor, or one that makes the
// reference resolution fill the screen, matching the width (0), the height (1) or a logarithmic
// blend between them.
class CanvasScaler : public UiBehaviour {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;                  // ConstantPixelSize
    Vector2 referenceResolution{800, 600};  // ScaleWithScreenSize
    float matchWidthOrHeight = 0;           // ScaleWithScreenSize, 0..1

    // The factor for a screen of this size; always positive and finite.
    float ScaleFactorFor(float screenWidth, float screenHeight) const;
    // The factor for the world's screen now.
    float ScaleFactor() const;
};

}  // namespace engine
