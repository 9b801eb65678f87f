#pragma once

#include "platform/core/Math.h"

namespace engine {

/// Where content sits inside its box: text inside its label, children inside a layout group.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// The anchor as fractions of the box: x from the left (0, 0.5, 1), y from the top (0, 0.5, 1).
inline Vector2 AnchorFractionFromTopLeft(TextAnchor anchor) {
    int i = static_cast<int>(anchor);
    return {0.5f * static_cast<float>(i % 3), 0.5f * static_cast<float>(i / 3)};
}

}  // namespace engine
