/*
 * Turns a value and a size into anchors for the handle rectangle. Both setters clean their input,
 * store it and then place the handle again.
 */
#include "platform/ui/Scrollbar.h"

#include <cmath>

#include "platform/core/Math.h"

namespace engine {
namespace {
float Sanitize(float v) {
    return std::isnan(v) ? 0.0f : Math::Clamp01(v);
}
}  // namespace

void Scrollbar::SetValue(float value) {
    float v = Sanitize(value);
    if (numberOfSteps > 1) {
        float steps = static_cast<float>(numberOfSteps - 1);
        // With numberOfSteps 5 there are 4 intervals, so 0.3 becomes round(1.2) / 4 = 0.25.
        v = std::round(v * steps) / steps;
    }
    bool changed = v != value_;
    value_ = v;
    UpdateHandle();
    if (changed) onValueChanged.Raise(value_);
}

void Scrollbar::SetSize(float size) {
    size_ = Sanitize(size);
    UpdateHandle();
}

void Scrollbar::UpdateHandle() {
    RectTransform* handle = handleRect.get();
    if (!handle) return;
    bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    // The handle travels only the share it leaves free: value 0.5 with size 0.2 spans 0.4 to 0.6.
    float start = (reversed ? 1.0f - value_ : value_) * (1.0f - size_);
    Vector2 min(0), max(1);
    min[axis] = start;
    max[axis] = start + size_;
    handle->SetAnchors(min, max);
}

}  // namespace engine
