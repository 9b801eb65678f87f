/*
 * Works out the pixel rectangles an image covers: first the aspect fit inside its screen
 * rectangle, then the filled part of that.
 */
#include "platform/ui/Image.h"

#include <cmath>

namespace engine {

void Image::SetFillAmount(float amount) {
    fillAmount_ = std::isnan(amount) ? 0.0f : Math::Clamp01(amount);
}

Rect Image::drawRect() {
    Rect r = screenRect();
    if (!preserveAspect || !sprite || r.width <= 0 || r.height <= 0) return r;
    float aspect = sprite->aspect();
    // A 200 by 100 rectangle with a square sprite is too wide: the width becomes 100, inset by 50
    // on each side.
    if (r.width / r.height > aspect) {
        float w = r.height * aspect;
        return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
    }
    float h = r.width / aspect;
    return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}

Rect Image::filledRect() {
    Rect r = drawRect();
    if (type != Type::Filled || fillMethod == FillMethod::Radial360) return r;
    bool fromEnd = fillOrigin == FillOrigin::RightOrTop;
    if (fillMethod == FillMethod::Horizontal) {
        float w = r.width * fillAmount_;
        // Filling from the right, 0.25 of a bar 100 wide starts 75 in.
        return {fromEnd ? r.x + r.width - w : r.x, r.y, w, r.height};
    }
    float h = r.height * fillAmount_;
    return {r.x, fromEnd ? r.y + r.height - h : r.y, r.width, h};
}

}  // namespace engine
