#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

/// How a canvas on the same object turns canvas units into screen pixels.
class CanvasScaler : public Behaviour {
public:
    enum class ScaleMode {
        /// One unit is `scaleFactor` pixels whatever the screen.
        ConstantPixelSize,
        /// A layout authored at `referenceResolution` keeps its proportions: the scale follows the
        /// screen's width (match 0), its height (match 1) or a geometric blend of both.
        ScaleWithScreenSize
    };

    // Authored
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;
    float scaleFactor = 1.0f;

    /// Pixels per canvas unit on a screen of `screenPixels`; always above 0.
    float ScaleFor(Vector2 screenPixels) const;
};

}  // namespace engine
