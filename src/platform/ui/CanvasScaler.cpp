#include "platform/ui/CanvasScaler.h"

#include <cmath>

namespace engine {

float CanvasScaler::ScaleFor(Vector2 screenPixels) const {
    float scale = scaleFactor;
    if (uiScaleMode == ScaleMode::ScaleWithScreenSize && referenceResolution.x > 0 &&
        referenceResolution.y > 0) {
        // Blending in log space makes a match of 0.5 treat doubling the width like halving the height.
        float logWidth = std::log2(screenPixels.x / referenceResolution.x);
        float logHeight = std::log2(screenPixels.y / referenceResolution.y);
        float match = Math::Clamp01(matchWidthOrHeight);
        scale = std::exp2(Math::LerpUnclamped(logWidth, logHeight, match));
    }
    return std::isfinite(scale) && scale > 0 ? scale : 1.0f;
}

}  // namespace engine
