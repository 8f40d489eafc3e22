#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/core/World.h"

namespace engine {

float CanvasScaler::ScaleFactorFor(float screenWidth, float screenHeight) const {
    float s = 1;
    if (uiScaleMode == ScaleMode::ConstantPixelSize) {
        s = scaleFactor;
    } else if (screenWidth > 0 && screenHeight > 0 && referenceResolution.x > 0 &&
               referenceResolution.y > 0) {
        // Blending the logarithms makes a half match treat a screen twice as wide and half as tall
        // as the reference like the reference itself.
        float logWidth = std::log(screenWidth / referenceResolution.x);
        float logHeight = std::log(screenHeight / referenceResolution.y);
        float match = Clamp01(matchWidthOrHeight);
        s = std::exp(logWidth + (logHeight - logWidth) * match);
    }
    // A zero or broken factor would divide the canvas by zero.
    return std::isfinite(s) && s > 0 ? s : 1.0f;
}

float CanvasScaler::ScaleFactor() const {
    const ScreenInfo& s = GetWorld().Screen();
    return ScaleFactorFor(static_cast<float>(s.width), static_cast<float>(s.height));
}

}  // namespace engine
